#pragma once
// Plays an animated GIF file on the raw image of its object (one is added when missing).
// A file that cannot be read or decoded is logged with its path and shows nothing.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/media/gif_animation.h"

namespace engine {

class RawImage;
class Texture;

class GifPlay : public Behaviour {
    RAILSHOT_COMPONENT(GifPlay, Behaviour)
  public:
    std::string filePath;  // a file on disk (e.g. in the cache folder)
    bool autoPlay = true;  // start when the object first runs (or when a file is set)
    bool loop = true;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  // the image's tint

    // Sets the file and decodes it; starts at once when autoPlay is on.
    void SetFile(const std::string& path);
    void Play();
    void Stop();
    bool isPlaying() const { return animation_.IsPlaying(); }
    bool loaded() const { return image_ != nullptr; }
    int currentFrame() const { return shownFrame_; }
    int frameCount() const;

    void Start() override;
    void Update() override;
    void Visit(FieldVisitor& v) override;

  private:
    RawImage& Target();
    bool Decode();
    void Show(int frame);

    std::shared_ptr<GifImage> image_;
    std::shared_ptr<Texture> texture_;
    GifAnimation animation_;
    std::string decodedPath_;
    int shownFrame_ = -1;
};

}  // namespace engine
