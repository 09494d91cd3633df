#pragma once
// A settings panel shell, kept for a full-screen settings page; nothing opens it yet (the
// home screen's settings column does the work).
#include "src/ui/effect_widget.h"

namespace game {

class SettingPanel : public EffectWidget {
    RAILSHOT_COMPONENT(SettingPanel, EffectWidget)
  public:
    void SuperOnAwake() override {}
    void SuperOnStart() override {}
};

}  // namespace game
