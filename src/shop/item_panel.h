#pragma once
// The shop frame the home screen opens: the weapon shop and the skin shop as two tabs.
// Opening and closing are reported to analytics; closing makes the game scene reload
// the weapon and skin in use (skipped when there is no game scene), and closes once
// however many of its close buttons are tapped.
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "src/shop/skin_panel.h"
#include "src/shop/weapon_panel.h"
#include "src/ui/effect_widget.h"

namespace game {

class ItemPanel : public EffectWidget {
    RAILSHOT_COMPONENT(ItemPanel, EffectWidget)
  public:
    static constexpr const char* kPath = "UI/Prefabs/ItemPanel";
    static constexpr float kCloseSeconds = 1.0f;    // with a close animation
    static constexpr float kFadeOutSeconds = 0.2f;  // without one

    engine::Ref<engine::Toggle> toggle_Weapon;
    engine::Ref<engine::Toggle> toggle_Skin;
    engine::Ref<engine::Button> btn_Home;
    engine::Ref<engine::Button> btn_Close;
    engine::Ref<WeaponPanel> sWeaponPanel;
    engine::Ref<SkinPanel> sSkinPanel;
    engine::Ref<engine::GameObject> go_Weapon;
    engine::Ref<engine::GameObject> go_Skin;
    ED_Void ED_OnClosePanel;
    int i_OpenType = 0;  // 0 weapon tab, 1 skin tab; set by the opener before the first frame

    bool closing() const { return closing_; }

    void OnSelectWeapon(bool on);
    void OnSelectSkin(bool on);
    void OnClosePanel();

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void OnBack() override { OnClosePanel(); }
    void Visit(engine::FieldVisitor& v) override;

  private:
    bool closing_ = false;
};

}  // namespace game
