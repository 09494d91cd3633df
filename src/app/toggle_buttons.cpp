/*
 * Drives three on/off buttons through one shared flow: a tap calls the subclass's Flip and then
 * UpdateState, which asks ShowsClose which label and icon to draw. The subclasses keep no state of
 * their own; they read and write the switches in OrloUtils and SampleSound2D, so the look follows
 * the stored value.
 */
#include "src/app/toggle_buttons.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "src/config/string_template.h"
#include "src/platform/orlo_utils.h"
#include "src/platform/sample_sound_2d.h"

namespace game {

RAILSHOT_REGISTER_ABSTRACT_COMPONENT(BtnToggle)
RAILSHOT_REGISTER_COMPONENT(BtnSound)
RAILSHOT_REGISTER_COMPONENT(BtnVibrate)
RAILSHOT_REGISTER_COMPONENT(BtnMusic)

void BtnToggle::Start() {
    if (auto* b = GetComponent<engine::Button>()) b->onClick.AddFor(this, [this] { OnClick(); });
    // Draws the stored state at once, so the look is right before the first tap.
    UpdateState();
}

void BtnToggle::OnClick() {
    Flip();
    UpdateState();
}

void BtnToggle::UpdateState() {
    const bool closed = ShowsClose();
    if (engine::Text* t = tx_Text.Get()) {
        const std::string& key = closed ? s_Close : s_Open;
        // A key without a row in the string table is shown as it stands.
        const auto row = StringTemplate::Tem(key);
        t->SetText(row ? row->text : key);
    }
    if (engine::Image* i = img_Image.Get()) {
        const auto& sprite = closed ? sp_Close : sp_Open;
        // An unset sprite leaves the current picture in place.
        if (sprite) i->sprite = sprite;
    }
}

void BtnToggle::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("img_Image", img_Image)("tx_Text", tx_Text)("s_Open", s_Open)("s_Close", s_Close)(
        "sp_Open", sp_Open)("sp_Close", sp_Close);
}

bool BtnSound::ShowsClose() const {
    return OrloUtils::IsOpenSoundEffect();  // reads "muted"
}
void BtnSound::Flip() {
    OrloUtils::SetIsOpenSoundEffect(!OrloUtils::IsOpenSoundEffect());
}

bool BtnVibrate::ShowsClose() const {
    return OrloUtils::IsOpenVibrateEffect();  // reads "off"
}
void BtnVibrate::Flip() {
    OrloUtils::SetIsOpenVibrateEffect(!OrloUtils::IsOpenVibrateEffect());
}

bool BtnMusic::IsOpenMusicEffect() {
    return SampleSound2D::IsBackgroundMute();
}
void BtnMusic::SetIsOpenMusicEffect(bool muted) {
    SampleSound2D::SetIsBackgroundMute(muted);
}
bool BtnMusic::ShowsClose() const {
    // Negated, unlike the other two buttons: with the music muted this is false and the open look
    // shows.
    return !IsOpenMusicEffect();
}
void BtnMusic::Flip() {
    SetIsOpenMusicEffect(!IsOpenMusicEffect());
}

}  // namespace game
