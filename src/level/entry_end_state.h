#pragma once
// On the state of an entry animation (parachute landing, rope slide): leaving it tells
// the character its entry is over, as a clip event at the clip's end would.
#include "engine/anim/state_behaviour.h"

namespace game {

class EntryEndState : public engine::StateBehaviour {
  public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&) override;
};

}  // namespace game
