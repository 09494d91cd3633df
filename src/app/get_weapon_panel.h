#pragma once
// A weapon shown turning in 3D (through a render target) with its name: the win screen's
// reward view and the weapon shop's showcase.
#include "engine/core/callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/config/weapon_template.h"
#include "src/ui/effect_widget.h"

namespace game {

class GetWeaponPanel : public EffectWidget {
    RAILSHOT_COMPONENT(GetWeaponPanel, EffectWidget)
  public:
    static constexpr float kTurnSeconds = 5.0f;  // one full turn of the model
    static constexpr int kStageLayer = 30;       // only the view's camera draws it

    engine::Ref<engine::Button> btn_ok;
    engine::Ref<engine::Text> tx_name;
    // Shows the stage camera's target; the stage itself lives outside the canvas.
    engine::Ref<engine::RawImage> raw_Model;
    ED_Void ED_OnClose;

    void UpdateWeapon(WeaponTemplate::Ptr weapon);
    void OnClickClose();
    // The model shown now (none before UpdateWeapon).
    engine::GameObject* model() const { return model_.Get(); }
    engine::GameObject* stage() const { return stage_.Get(); }

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void MakeStage();
    engine::Ref<engine::GameObject> stage_;
    engine::Ref<engine::Transform> turn_;
    engine::Ref<engine::GameObject> model_;
};

}  // namespace game
