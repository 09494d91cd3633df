/*
 * Plays a GIF by copying its decoded frames into a texture set on a RawImage. Play decodes when
 * the path has changed, builds a fresh clock and shows frame 0; Update then advances the clock and
 * lets Show swap the picture. decoded_ remembers the last path tried and gif_ its result, so
 * replaying the same file skips decoding. Changing filePath alone has no visible effect until the
 * next Play.
 */
#include "engine/media/gif_play.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(GifPlay)

RawImage* GifPlay::Image() {
    RawImage* img = GetComponent<RawImage>();
    if (!img && gameObject()) img = gameObject()->AddComponent<RawImage>();
    return img;
}

void GifPlay::SetColor(const Color& c) {
    color = c;
    if (RawImage* img = Image()) img->color = c;
}

bool GifPlay::Play() {
    if (filePath.empty()) return false;
    // A null gif_ with a matching path marks an earlier failure, so repeated calls do not read and
    // log the same file again.
    if (!gif_ && decoded_ == filePath) return false;  // already found unplayable
    if (!gif_ || decoded_ != filePath) {
        auto image = LoadGifFile(filePath);
        decoded_ = filePath;
        if (!image || image->frames.empty()) {
            gif_.reset();
            Log::Error("GifPlay on \"{}\": cannot play \"{}\"", gameObject()->name(), filePath);
            return false;
        }
        gif_ = std::make_shared<GifImage>(std::move(*image));
        // Makes Show create a new texture, named after the new path.
        texture_.reset();
    }
    animation_ = GifAnimation::For(*gif_, loop);
    animation_.Play();
    // Without this reset Show would skip frame 0 if it was the last one shown.
    shown_ = -1;
    Show(0);
    return true;
}

void GifPlay::Stop() {
    // The current picture stays up. A later Play starts over, because it replaces the clock.
    animation_.Pause();
}

void GifPlay::Show(int frame) {
    // Most updates fall within the same frame and leave here, before the pixel copy.
    if (!gif_ || frame == shown_ || frame < 0 || frame >= static_cast<int>(gif_->frames.size()))
        return;
    Bitmap b;
    b.width = gif_->width;
    b.height = gif_->height;
    b.rgba = gif_->frames[static_cast<size_t>(frame)].rgba;
    if (!texture_) {
        texture_ = std::make_shared<Texture>(filePath, std::move(b));
        texture_->mipmaps = false;
        texture_->wrapMode = WrapMode::Clamp;
    } else {
        texture_->SetImage(std::move(b));
    }
    if (RawImage* img = Image()) {
        img->runtimeTexture = texture_;
        img->color = color;
    }
    shown_ = frame;
}

void GifPlay::Start() {
    // The IsPlaying test keeps a Play made before Start from being restarted.
    if (playAutomatically && !filePath.empty() && !animation_.IsPlaying()) Play();
}

void GifPlay::Update() {
    if (!animation_.IsPlaying()) return;
    // Unscaled time keeps the GIF at its own speed when game time is slowed or paused.
    animation_.Advance(Time::unscaledDeltaTime());
    Show(animation_.CurrentFrame());
}

void GifPlay::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("filePath", filePath)("playAutomatically", playAutomatically)("loop", loop)("color", color);
}

}  // namespace engine
