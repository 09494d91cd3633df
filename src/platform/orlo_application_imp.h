#pragma once
// The platform object the game uses: the phone implementation when the engine runs as
// a phone (--platform=phone), talking to the installed native bridge; the desktop one
// otherwise.
#include "src/platform/orlo_application.h"

namespace game {

class OrloApplicationImp : public OrloApplication {
    RAILSHOT_COMPONENT(OrloApplicationImp, OrloApplication)
  protected:
    std::unique_ptr<OrloApplicationPlatform> MakePlatform() override;
};

}  // namespace game
