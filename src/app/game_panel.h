#pragma once
// The in-play panel: node progress between this chapter and the next, the player's
// health with a red flash when it drops, and the home button.
#include <optional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/ui/effect_widget.h"
#include "src/ui/ugui_slider.h"

namespace game {

class GamePanel : public EffectWidget {
    RAILSHOT_COMPONENT(GamePanel, EffectWidget)
  public:
    static constexpr float kFlashSeconds = 0.1f;  // each way
    static constexpr int kLowHpPercent = 30;      // of the most: the bar turns red below it
    static constexpr engine::Color kLowHpColor = engine::Color::Hex(0xE5484D);

    int i_NodeCount = 1;
    engine::Ref<engine::Text> tx_chapter_now;
    engine::Ref<engine::Text> tx_chapter_last;
    engine::Ref<engine::Button> btn_home;
    engine::Ref<engine::GameObject> go_BossIcon_l;
    engine::Ref<engine::GameObject> go_BossIcon_r;
    engine::Ref<engine::GameObject> go_top;
    engine::Ref<UGUISlider> slider_Hp;
    engine::Ref<UGUIItemSlider> slider_level;
    engine::Ref<engine::CanvasGroup> cg_group;
    engine::Ref<engine::Transform> tran_start;
    engine::Ref<engine::Transform> rect_end;
    engine::Ref<engine::Text> tx_Hp;  // "hp/max" on the health bar
    engine::Ref<engine::Text> tx_HpShadow;
    ED_Void ED_OnGamePanelClickOut;

    void OnUpdatePlayerHp(int hp, int maxhp);
    void OnUpdateLevel(int node);
    void OnClickHome();
    // The health bar's label.
    static std::string HpText(int hp, int maxhp);
    // Where a world point is on the main canvas (anchored from its lower left corner);
    // none for a point behind the camera or without a camera, which is not drawn.
    static std::optional<engine::Vector2> HUDFollow(const engine::Vector3& point);

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void FitPieces();
    std::optional<engine::Color> healthy_;  // the bar's own colour, kept at its first update
};

}  // namespace game
