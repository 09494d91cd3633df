#pragma once
// Plays an animated GIF file on the raw image of its object (one is added when
// missing): decodes the file, shows frame after frame on real time, looping or
// holding the last frame. A file that cannot be decoded is logged and shows nothing.
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/media/gif_animation.h"

namespace engine {

class RawImage;
class Texture;

class GifPlay : public Behaviour {
    RAILSHOT_COMPONENT(GifPlay, Behaviour)
  public:
    std::string filePath;           // a file on disk (the download cache)
    bool playAutomatically = true;  // play on the first frame when a file is set
    bool loop = true;
    Color color = Color::White();

    void SetFile(const std::string& path) { filePath = path; }
    void SetColor(const Color& c);
    // Decodes the file (again when it changed) and plays from the first frame.
    bool Play();
    void Stop();
    bool isPlaying() const { return animation_.IsPlaying(); }
    int currentFrame() const { return shown_; }
    int frameCount() const { return animation_.FrameCount(); }

    void Start() override;
    void Update() override;
    void Visit(FieldVisitor& v) override;

  private:
    void Show(int frame);
    RawImage* Image();
    std::string decoded_;
    std::shared_ptr<GifImage> gif_;
    GifAnimation animation_;
    std::shared_ptr<Texture> texture_;
    int shown_ = -1;
};

}  // namespace engine
