#include "src/app/loading_blank_scene.h"

#include <malloc.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(LoadingBlankScene)

void LoadingBlankScene::Start() {
    engine::Log::Info("Loading Blank Scene: release resources.");
    const int released = engine::Resources::UnloadUnusedAssets();
    // Hands freed memory back to the system, the nearest thing to a full collection here.
    malloc_trim(0);
    engine::Log::Info("released {} unused resources", released);
}

}  // namespace game
