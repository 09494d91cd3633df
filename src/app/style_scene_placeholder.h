#pragma once
// The controller of a scene style whose level content is not built yet: it stands where
// the game scene's controller will, so start-up and style changes reach a real scene.
#include "src/app/scene_base.h"

namespace game {

class StyleScenePlaceholder : public SceneBase {
    RAILSHOT_COMPONENT(StyleScenePlaceholder, SceneBase)
  public:
    void Start() override;
};

}  // namespace game
