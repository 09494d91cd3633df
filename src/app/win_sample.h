#pragma once
// A look at the screens after a level without playing one: opens the win or the lose
// panel over a plain backdrop. It writes progress (a won chapter, fragments), so run it on
// a data folder of its own (--data-dir).
//   "fragment": a fresh player's first win, the bar filling toward the first weapon;
//   "reward": the win that completes a later weapon, offered through an ad;
//   "ge": a win in a skin that adds gold, its badge and the count-up;
//   "lose": a lost level.
#include <string>

#include "engine/core/object.h"

#include "engine/core/component.h"

namespace game {

class WinSample : public engine::Behaviour {
    RAILSHOT_COMPONENT(WinSample, engine::Behaviour)
  public:
    std::string s_Case = "fragment";
    int i_Gold = 26;
    // Seconds after which the win panel is left through its first shown way on (a look at
    // the coin flight); below 0 never.
    float f_AutoNext = -1.0f;

    void Start() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
