#pragma once
// The developer menu (home screen, --dev only): a column of entries, each a button with
// a DevMenuEntry naming its action. Actions:
//   "offline:<seconds>"  store a departure that many seconds ago and open the offline
//                        earnings panel for it
//   "offline:stored"     open the offline earnings panel for the stored departure
//   "goto:<scene>"       switch to a scene through the loading scene
// More entries are content: another child of "Entries" with its action.
#include <string>

#include "engine/ui/button.h"
#include "src/ui/effect_widget.h"

namespace game {

class DevMenuEntry : public engine::Behaviour {
    RAILSHOT_COMPONENT(DevMenuEntry, engine::Behaviour)
  public:
    std::string str_Action;
    void Visit(engine::FieldVisitor& v) override;
};

class DevMenuPanel : public EffectWidget {
    RAILSHOT_COMPONENT(DevMenuPanel, EffectWidget)
  public:
    static constexpr const char* kPath = "UI/Prefabs/DevMenuPanel";

    engine::Ref<engine::Transform> tran_Entries;
    engine::Ref<engine::Button> btn_Close;

    // Runs an action (see above); false, logged, for one it does not know.
    bool Run(const std::string& action);
    void OnClickClose();
    void OnBack() override { OnClickClose(); }

    void SuperOnAwake() override;
    void SuperOnStart() override {}
    void Visit(engine::FieldVisitor& v) override;

  private:
    bool closing_ = false;
};

}  // namespace game
