#pragma once
// The promoted game's view: GIF, name, title and a play button that opens the store page.
#include <string>

#include "engine/core/game_object.h"

namespace game {

class OrloMoreGameView : public engine::Behaviour {
    RAILSHOT_COMPONENT(OrloMoreGameView, engine::Behaviour)
  public:
    static OrloMoreGameView* LastMoreGameView() { return sLast.Get(); }

    void SetInformation(const std::string& gifPath, const std::string& name,
                        const std::string& title, const std::string& buttonText,
                        const std::string& url);
    void OnClick();

    std::string mUrl;
    std::string mMoregameName;
    // What the children show (the UI toolkit's widgets read these).
    std::string gifPath, title, buttonText;

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline engine::Ref<OrloMoreGameView> sLast;
};

}  // namespace game
