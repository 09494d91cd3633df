/*
 * Assembles one persistent object carrying both sound components and returns it to the caller.
 */
#include "tests/common/sound_platform.h"

#include "engine/core/world.h"
#include "src/platform/sound_2d.h"
#include "src/platform/sound_2d_key2audio_proxy.h"
#include "src/shooting/sound_3d.h"

namespace testing_support {

engine::GameObject* CreateSoundPlatform(bool keyProxy) {
    auto* platform = engine::GameObject::Create("__orloapplication__");
    engine::DontDestroyOnLoad(platform);
    platform->AddComponent<game::Sound2D>();
    platform->AddComponent<game::Sound3D>();
    // Installed last, when both components are already on the object.
    if (keyProxy) game::Sound2DKey2AudioProxy::Install();
    return platform;
}

}  // namespace testing_support
