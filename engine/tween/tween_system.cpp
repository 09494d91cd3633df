#include "engine/tween/tween_system.h"

#include "engine/core/time.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(TweenSystem, 200);

void TweenSystem::OnFrameStart() {
    manager_.BeginFrame();
}

void TweenSystem::OnAfterUpdate() {
    manager_.Update(Time::deltaTime(), Time::unscaledDeltaTime());
}

// Objects are torn down after this; nothing of theirs may run from a tween any more.
void TweenSystem::OnShutdown() {
    manager_.Clear();
}

}  // namespace engine
