#pragma once
// Vibration and click sounds of the widgets. Vibrations go through `ED_TapticImpact`
// (the platform layer installs the throttled vibration there; none: no vibration);
// sounds are 2D sound keys.
#include <string>

#include "engine/core/callbacks.h"

namespace game {

enum class TapticImpactType { Light = 0, Medium = 1, Heavy = 2 };

class UIFeedback {
  public:
    static ED_Void_I& ED_TapticImpact();
    static void Taptic(TapticImpactType type);
    static void Sound(const std::string& key);
};

}  // namespace game
