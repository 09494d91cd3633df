/*
 * Finds its particle target and end point by child name on awake, starts the flight on start, and
 * turns the particles' end event into its own event followed by the close.
 */
#include "src/app/gold_fly_panel.h"

#include "engine/core/game_object.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GoldFlyPanel)

void GoldFlyPanel::SuperOnAwake() {
    if (engine::Transform* t = transform()->FindDeep("goldParticle")) {
        goldParticleGo.Reset(t->gameObject()->GetComponent<ParticleSystemTarget>());
        if (auto* p = goldParticleGo.Get()) p->ED_OnPlayEnd.Add(this, &GoldFlyPanel::OnPlayEnd);
    }
    if (engine::Transform* t = transform()->FindDeep("pos")) tran_pos.Reset(t);
}

void GoldFlyPanel::SuperOnStart() {
    // With either child missing no flight starts.
    if (tran_pos && goldParticleGo) goldParticleGo->Play(StartPoint, tran_pos.Get(), GoldCount);
}

void GoldFlyPanel::OnPlayEnd() {
    // Listeners run before the close is asked for.
    ED_OnPlayEnd();
    if (PanelManager* pm = PanelManager::Instance())
        pm->ClosePanel(this, PanelManager::CloseType::None);
}

void GoldFlyPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("StartPoint", StartPoint)("GoldCount", GoldCount)("b_LargeNumber", b_LargeNumber);
}

}  // namespace game
