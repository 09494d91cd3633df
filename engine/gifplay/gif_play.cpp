/*
 * Plays a GIF file on the RawImage of the same object, adding one if there is none. Decode loads
 * the file and builds one texture, Play rewinds the animation, and Update advances it and has Show
 * copy the current frame into that texture. Decoding happens when the file is set or played, and
 * is skipped while the path stays the same.
 */
#include "engine/gifplay/gif_play.h"

#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(GifPlay)

void GifPlay::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("filePath", filePath)("autoPlay", autoPlay)("loop", loop)("color", color);
}

int GifPlay::frameCount() const {
    return image_ ? static_cast<int>(image_->frames.size()) : 0;
}

RawImage& GifPlay::Target() {
    RawImage* raw = GetComponent<RawImage>();
    if (!raw) raw = gameObject()->AddComponent<RawImage>();
    return *raw;
}

bool GifPlay::Decode() {
    // A failed load leaves image_ empty, so the same path is tried again on the next call.
    if (image_ && decodedPath_ == filePath) return true;
    image_.reset();
    // No frame counts as shown, so Show(0) below is not skipped for the new file.
    shownFrame_ = -1;
    decodedPath_ = filePath;
    RawImage& raw = Target();
    raw.runtimeTexture.reset();
    if (filePath.empty()) return false;
    auto decoded = LoadGifFile(filePath);  // logs what is wrong, naming the file
    if (!decoded || decoded->frames.empty()) {
        // Hides the target through its alpha; Play puts the configured color back once a file
        // decodes.
        raw.color.a = 0.0f;  // nothing to show
        return false;
    }
    image_ = std::make_shared<GifImage>(std::move(*decoded));
    animation_ = GifAnimation::For(*image_, loop);
    Bitmap first{image_->width, image_->height, image_->frames.front().rgba};
    texture_ = std::make_shared<Texture>(filePath, std::move(first));
    texture_->wrapMode = WrapMode::Clamp;
    texture_->mipmaps = false;
    raw.runtimeTexture = texture_;
    Show(0);
    return true;
}

void GifPlay::Show(int frame) {
    // Update calls this every frame, so an unchanged frame must return before the pixels are
    // copied again.
    if (!image_ || frame < 0 || frame >= frameCount() || frame == shownFrame_) return;
    shownFrame_ = frame;
    texture_->SetImage(Bitmap{image_->width, image_->height, image_->frames[frame].rgba});
}

void GifPlay::SetFile(const std::string& path) {
    filePath = path;
    if (Decode() && autoPlay) Play();
}

void GifPlay::Play() {
    if (!Decode()) return;
    Target().color = color;
    animation_.Rewind();
    animation_.Play();
    Show(0);
}

void GifPlay::Stop() {
    // The current frame stays visible. A later Play starts again from frame 0 rather than
    // resuming.
    animation_.Pause();
}

void GifPlay::Start() {
    // SetFile may have started playback before this hook runs; the IsPlaying check keeps it from
    // being rewound.
    if (autoPlay && !filePath.empty() && !animation_.IsPlaying()) Play();
}

void GifPlay::Update() {
    if (!animation_.IsPlaying()) return;
    // Pictures in menus keep moving while the game clock is stopped (ads, pauses).
    animation_.Advance(Time::unscaledDeltaTime());
    Show(animation_.CurrentFrame());
}

}  // namespace engine
