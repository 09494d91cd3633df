/*
 * Runs a routine on enable whose wait is followed by a scale tween, and the tween's completion
 * destroys the object.
 */
#include "src/level/destroy_border.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(DestroyBorder)

void DestroyBorder::OnEnable() {
    Routines().Start(ShrinkAway());
}

engine::Routine DestroyBorder::ShrinkAway() {
    co_await engine::WaitSeconds{kWaitSeconds};
    // The object may go before the tween ends, so the callback checks a Ref.
    engine::Ref<engine::GameObject> self(gameObject());
    engine::tweens::Scale(transform(), 0.0f, kShrinkSeconds).SetId(this).OnComplete([self] {
        if (self) engine::Destroy(self.Get());
    });
}

}  // namespace game
