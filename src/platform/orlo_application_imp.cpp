/*
 * Creates the platform object and hands its ownership to the caller. The object keeps a reference
 * to this application, so it must not outlive it.
 */
#include "src/platform/orlo_application_imp.h"

#include "engine/core/application.h"
#include "src/platform/orlo_application_android_imp.h"
#include "src/platform/orlo_application_standalone_imp.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(OrloApplicationImp)

std::unique_ptr<OrloApplicationPlatform> OrloApplicationImp::MakePlatform() {
    if (engine::Application::platform() == engine::RuntimePlatform::Phone)
        return std::make_unique<OrloApplicationAndroidImp>(*this);
    return std::make_unique<OrloApplicationStandaloneImp>(*this);
}

}  // namespace game
