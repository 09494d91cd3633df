/*
 * Registers the placeholder controller, which on start logs the name of its scene, or an empty
 * name when its object belongs to no scene.
 */
#include "src/app/style_scene_placeholder.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(StyleScenePlaceholder)

void StyleScenePlaceholder::Start() {
    engine::Log::Info("scene style \"{}\" is up (no level content yet)",
                      gameObject()->scene() ? gameObject()->scene()->name() : std::string());
}

}  // namespace game
