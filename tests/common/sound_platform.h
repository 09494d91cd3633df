#pragma once
// The platform object that game code finds sound on ("__orloapplication__" with the 2D and
// 3D sound front ends), kept across scene loads like the real one.
#include "engine/core/game_object.h"

namespace testing_support {

// With `keyProxy`, sound keys also resolve through the sound table's proxy.
engine::GameObject* CreateSoundPlatform(bool keyProxy = true);

}  // namespace testing_support
