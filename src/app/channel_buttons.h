#pragma once
// The store-channel buttons of the settings column (privacy policy, terms of use,
// feedback, play time, log-out, more games). Each hides itself when the platform does not
// want it shown; a tap calls the platform, at most once per 0.5 s across all of them
// (the shared throttle key "click").
#include "engine/ui/button.h"
#include "src/platform/orlo_application.h"

namespace game {

class BtnChannel : public engine::Behaviour {
    RAILSHOT_COMPONENT(BtnChannel, engine::Behaviour)
  public:
    static constexpr float kThrottle = 0.5f;  // seconds, real time
    engine::Ref<engine::Button> selfbtn;      // none: the button on the same object

    void OnClick();
    void Start() override;
    void Visit(engine::FieldVisitor& v) override;

  protected:
    virtual bool Wanted(OrloApplication& app) = 0;
    virtual void Call(OrloApplication& app) = 0;
};

#define RAILSHOT_CHANNEL_BUTTON(Name)               \
    class Name : public BtnChannel {                \
        RAILSHOT_COMPONENT(Name, BtnChannel)        \
      protected:                                    \
        bool Wanted(OrloApplication& app) override; \
        void Call(OrloApplication& app) override;   \
    };

RAILSHOT_CHANNEL_BUTTON(BtnPrivacy)
RAILSHOT_CHANNEL_BUTTON(BtnService)
RAILSHOT_CHANNEL_BUTTON(BtnFeedback)
RAILSHOT_CHANNEL_BUTTON(BtnAntiAddction)
RAILSHOT_CHANNEL_BUTTON(BtnLogout)
RAILSHOT_CHANNEL_BUTTON(BtnMoreGame)

#undef RAILSHOT_CHANNEL_BUTTON

}  // namespace game
