/*
 * Folds and unfolds a column of buttons by tweening the spacing of its layout group and the alpha
 * of its canvas group. Awake finds the parts by name below this object and ties the tap to
 * OnClick, which flips b_IsOpen and starts both tweens. They share an id made from this component,
 * which is how the next tap finds and stops them.
 */
#include "src/app/btn_setting.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "src/archive/game_archives.h"
#include "src/platform/analytics_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(BtnSetting)

void BtnSetting::Awake() {
    if (engine::Transform* t = transform()->FindDeep("btn_setting"))
        if (auto* b = t->gameObject()->GetComponent<engine::Button>())
            b->onClick.AddFor(this, [this] { OnClick(); });
    if (engine::Transform* t = transform()->FindDeep("Btn")) {
        s_BtnGroup.Reset(t->gameObject()->GetComponent<engine::VerticalLayoutGroup>());
        s_CanvasGroup.Reset(t->gameObject()->GetComponent<engine::CanvasGroup>());
    }
    // A folded column takes no taps, though its buttons still sit under the gear.
    if (engine::CanvasGroup* g = s_CanvasGroup.Get())
        g->blocksRaycasts = g->interactable = b_IsOpen;
}

void BtnSetting::OnClick() {
    const bool opening = !b_IsOpen;
    if (opening)
        AnalyticsManager::Send("click", "setting",
                               AnalyticsParams{{"chapter", GameArchives::ChapterIndex()}}, false);
    // A tap in mid-animation would otherwise leave two tweens writing the same spacing or alpha
    // towards opposite ends.
    engine::tweens::Kill(engine::TweenId(this));
    if (engine::VerticalLayoutGroup* group = s_BtnGroup.Get()) {
        engine::tweens::To(
            group, [group] { return group->spacing; }, [group](float s) { group->spacing = s; },
            opening ? kOpenSpacing : kClosedSpacing, kSpacingSeconds)
            .SetId(engine::TweenId(this));
    }
    if (engine::CanvasGroup* g = s_CanvasGroup.Get()) {
        // Taps are switched at once and not when the fade ends, so a column that is folding away
        // stops taking them while still visible.
        g->blocksRaycasts = g->interactable = opening;
        // Opening fades from 0.1 s to 0.25 s, inside the 0.3 s of the spacing; closing fades at
        // once and is done at 0.15 s.
        engine::tweens::To(
            g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, opening ? 1.0f : 0.0f,
            kFadeSeconds)
            .SetDelay(opening ? kFadeDelay : 0.0f)
            .SetId(engine::TweenId(this));
    }
    b_IsOpen = opening;
}

void BtnSetting::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("s_BtnGroup", s_BtnGroup)("s_CanvasGroup", s_CanvasGroup)("b_IsOpen", b_IsOpen);
}

}  // namespace game
