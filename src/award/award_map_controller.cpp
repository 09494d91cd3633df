/*
 * Gathers a bonus map's track and props and sums what the props pay. UpdateModule finds the parts,
 * ReadyComplete links each prop to AddScore, and AddScore passes the total on to listeners.
 */
#include "src/award/award_map_controller.h"

#include "engine/core/game_object.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(AwardMapController)

void AwardMapController::Awake() {
    // Saved references are kept; the search runs only when the track or the whole prop list is
    // missing.
    if (!sPath || lis_AwardProp.empty()) UpdateModule();
}

void AwardMapController::UpdateModule() {
    engine::Transform* path = transform()->FindDeep("Path");
    sPath.Reset(path ? path->gameObject()->GetComponent<engine::DollyPath>() : nullptr);
    lis_AwardProp.clear();
    for (auto* prop : gameObject()->GetComponentsInChildren<AwardPropController>(true))
        lis_AwardProp.emplace_back(prop);
}

void AwardMapController::ReadyComplete() {
    for (auto& prop : lis_AwardProp)
        if (prop) prop->ED_OnAddScore = ED_Void_I([this](int s) { AddScore(s); });
}

void AwardMapController::AddScore(int score) {
    // Props hand in their own score and listeners get the sum: payments of 10 and 15 are reported
    // as 10 and 25.
    i_Score += score;
    ED_OnAddScore(i_Score);
}

void AwardMapController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sPath", sPath)("lis_AwardProp", lis_AwardProp)("i_Score", i_Score);
}

}  // namespace game
