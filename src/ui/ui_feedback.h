#pragma once
// Vibration (the throttled one) and click sounds (2D sound keys) of the widgets.
#include <string>

#include "src/platform/orlo_application.h"

namespace game {

using TapticImpactType = OrloApplication::TapticImpactType;

class UIFeedback {
  public:
    static void Taptic(TapticImpactType type);
    static void Sound(const std::string& key);
};

}  // namespace game
