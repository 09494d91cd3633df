#pragma once
// The gold flight: coins fly from StartPoint to the panel's "pos"; ED_OnPlayEnd runs
// when they have arrived (the creator pays the gold there), then the panel closes.
#include "engine/core/callbacks.h"
#include "src/shooting/particle_system_target.h"
#include "src/ui/effect_widget.h"

namespace game {

class GoldFlyPanel : public EffectWidget {
    RAILSHOT_COMPONENT(GoldFlyPanel, EffectWidget)
  public:
    engine::Vector3 StartPoint{0.0f};  // world position
    int GoldCount = 0;                 // coins that fly
    bool b_LargeNumber = false;
    ED_Void ED_OnPlayEnd;
    engine::Ref<engine::Transform> tran_pos;
    engine::Ref<ParticleSystemTarget> goldParticleGo;

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void OnPlayEnd();
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
