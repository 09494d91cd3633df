#pragma once
// A bar of three stars of the shop screens' family (no screen drives it yet): stars are
// lost from the highest lit one down and gained back from the lowest unlit one up, each
// with its animation trigger ("lose", "acquire").
#include <vector>

#include "engine/anim/animator.h"

namespace game {

class StarSliderControl : public engine::Behaviour {
    RAILSHOT_COMPONENT(StarSliderControl, engine::Behaviour)
  public:
    int i_StartStarCount = 3;
    std::vector<engine::Ref<engine::Animator>> mLis_An_Star;  // in order

    // Star k at fraction k of the bar's width (its own rectangle).
    void InitStarPos(float oneStar, float twoStar, float threeStar);
    void LoseOneStar();
    void GetOneStar();
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
