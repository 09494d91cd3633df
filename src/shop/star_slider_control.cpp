/*
 * Places the stars along a bar and plays their lose and acquire animations, with i_StartStarCount
 * as the number of stars lit.
 */
#include "src/shop/star_slider_control.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(StarSliderControl)

void StarSliderControl::InitStarPos(float oneStar, float twoStar, float threeStar) {
    // Fractions become offsets from the bar's width: 0.5 on a bar 200 wide puts the star at x 100.
    const float width = engine::RectTransformUtil::Size(transform()).x;
    const float at[] = {oneStar, twoStar, threeStar};
    for (size_t k = 0; k < mLis_An_Star.size() && k < 3; ++k)
        if (engine::Animator* a = mLis_An_Star[k].Get())
            engine::RectTransformUtil::SetAnchoredPosition(a->transform(), {width * at[k], 0.0f});
}

void StarSliderControl::LoseOneStar() {
    // The lowered count is also the index of the star just lost: 3 becomes 2, the third star. At
    // zero the count is put back and nothing plays.
    i_StartStarCount -= 1;
    if (i_StartStarCount < 0) {
        i_StartStarCount = 0;
        return;
    }
    const auto k = static_cast<size_t>(i_StartStarCount);
    if (k < mLis_An_Star.size() && mLis_An_Star[k]) mLis_An_Star[k]->SetTrigger("lose");
}

void StarSliderControl::GetOneStar() {
    i_StartStarCount += 1;
    const int stars = static_cast<int>(mLis_An_Star.size());
    if (i_StartStarCount > stars) {
        i_StartStarCount = stars;
        return;
    }
    // The count is raised already, so the star gained is one below it: 2 becomes 3 and index 2
    // plays.
    const auto k = static_cast<size_t>(i_StartStarCount - 1);
    if (mLis_An_Star[k]) mLis_An_Star[k]->SetTrigger("acquire");
}

void StarSliderControl::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("i_StartStarCount", i_StartStarCount)("mLis_An_Star", mLis_An_Star);
}

}  // namespace game
