#pragma once
// The "add to home screen" button: gone when the shortcut is installed; a tap asks the
// platform for it, and the first install pays 800 gold with a coin flight.
#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"

namespace game {

class InstallShortcutBtn : public engine::Behaviour {
    RAILSHOT_COMPONENT(InstallShortcutBtn, engine::Behaviour)
  public:
    static constexpr int kGold = 800;
    static constexpr float kThrottle = 0.5f;  // seconds, real time, key "cloth"

    engine::Ref<engine::Animator> mAnimator;
    engine::Ref<engine::Button> mClothBtn;
    engine::Ref<engine::CanvasGroup> mCanvasGroup;

    // The stored once-per-install mark and the gold go into the store together, so a
    // kill at any moment or a repeated callback never pays twice and never loses the
    // payment; the coin flight only shows it. True when this call paid.
    static bool PayInstallGold();

    void OnClick();
    void OnInstallShortcutSuccess();
    void Start() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    bool subscribed_ = false;
};

}  // namespace game
