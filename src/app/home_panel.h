#pragma once
// The screen between levels: the chapter, the weapon and character upgrades (gold or a
// rewarded ad), the shop button with its new-item badge, the tasks button, the settings
// column and the tap-to-start hint. The level itself starts on the game scene's touch.
#include "engine/core/callbacks.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/ui/effect_widget.h"

namespace game {

class HomePanel : public EffectWidget {
    RAILSHOT_COMPONENT(HomePanel, EffectWidget)
  public:
    static constexpr const char* kItemPanel = "UI/Prefabs/ItemPanel";
    static constexpr const char* kTaskPanel = "UI/Prefabs/TaskPanel";
    static constexpr const char* kDevMenuPanel = "UI/Prefabs/DevMenuPanel";

    engine::Ref<engine::GameObject> go_WeaponUp;
    engine::Ref<engine::GameObject> go_CharacterUp;
    engine::Ref<engine::GameObject> go_NewWeapon;
    engine::Ref<engine::GameObject> go_Guide_Weapon;
    engine::Ref<engine::GameObject> go_Guide_Weapon_Bg;
    engine::Ref<engine::Text> tx_level;
    engine::Ref<engine::Text> tx_WeaponUp_level;
    engine::Ref<engine::Text> tx_WeaponUp_price;
    engine::Ref<engine::Text> tx_CharacterUp_level;
    engine::Ref<engine::Text> tx_CharacterUp_price;
    engine::Ref<engine::Button> btn_WeaponUp;
    engine::Ref<engine::Button> btn_Ads_WeaponUp;
    engine::Ref<engine::Button> btn_CharacterUp;
    engine::Ref<engine::Button> btn_Ads_CharacterUp;
    engine::Ref<engine::Button> btn_shop;
    engine::Ref<engine::Button> btn_task;
    engine::Ref<engine::Button> btn_dev;  // shown only in developer mode
    ED_Void ED_OnLevelUp;
    engine::Ref<engine::ParticleSystem> particle_Weapon;
    engine::Ref<engine::ParticleSystem> particle_Character;
    engine::Ref<engine::Image> img_WeaponIcon;  // the weapon card shows the weapon in use
    int i_WeaponUp_Price = 0;
    int i_CharacterUp_price = 0;

    // Gold for the next step from `level` (0 = not upgraded yet): 40, 100, 170, ... for the
    // weapon, 50, 130, 230, ... for the character.
    static int WeaponUpPrice(int level);
    static int CharacterUpPrice(int level);

    void UpdatePrice();
    // The gold balance's listener: prices and badge, from the balance read again.
    void UpdatePrice(int gold);
    void UpdateNewWeapon();
    // The weapon card's icon: the weapon in use.
    void UpdateWeaponIcon();
    void UpdateGuide();
    // Whether the shop holds something new the player can have now.
    static bool HasNewItem();

    void OnClickUpWeaponLevel();
    void OnClickAdsUpWeaponLevel();
    void CallBackAdsUpWeaponLevel(bool completed);
    void UpWeaponLevel();
    void OnClickUpCharacterLevel();
    void OnClickAdsUpCharacterLevel();
    void CallBackAdsUpCharacterLevel(bool completed);
    void UpCharacterLevel();
    void OnClickShop();
    void OnClickTask();
    void OnClickDev();

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void Update() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    EffectWidget* OpenOnCanvas(const char* path);
    void AfterUpgrade(engine::ParticleSystem* particle);
    bool listening_ = false;
    engine::Ref<engine::GameObject> shopPanel_;  // the open item panel, to refresh the badge
    bool shopOpen_ = false;
};

}  // namespace game
