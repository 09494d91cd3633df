/*
 * Turns the exit from an animator state into a "CreateAnimatorEnd" message to the animator's own
 * object.
 */
#include "src/level/entry_end_state.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace game {

RAILSHOT_REGISTER_STATE_BEHAVIOUR(EntryEndState);

void EntryEndState::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    animator.gameObject()->SendMessage("CreateAnimatorEnd");
}

}  // namespace game
