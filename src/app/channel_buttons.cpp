/*
 * BtnChannel holds what the channel buttons share, and the classes below it supply two answers.
 * Wanted is asked once, in Start, and decides whether the object stays active; a later change of
 * that answer is not noticed here. Call runs on a tap that passes the throttle and hands the
 * request to the application.
 */
#include "src/app/channel_buttons.h"

#include "engine/core/game_object.h"
#include "src/app/game_application.h"
#include "src/platform/orlo_utils.h"

namespace game {

RAILSHOT_REGISTER_ABSTRACT_COMPONENT(BtnChannel)
RAILSHOT_REGISTER_COMPONENT(BtnPrivacy)
RAILSHOT_REGISTER_COMPONENT(BtnService)
RAILSHOT_REGISTER_COMPONENT(BtnFeedback)
RAILSHOT_REGISTER_COMPONENT(BtnAntiAddction)
RAILSHOT_REGISTER_COMPONENT(BtnLogout)
RAILSHOT_REGISTER_COMPONENT(BtnMoreGame)

void BtnChannel::Start() {
    // A button set beforehand wins over the one on this object; with neither, no tap is connected.
    if (!selfbtn) selfbtn.Reset(GetComponent<engine::Button>());
    if (selfbtn) selfbtn->onClick.AddFor(this, [this] { OnClick(); });
    // Asking for the application would make one, and that one starts the game over.
    GameApplication* app = GameApplication::HasInstance() ? GameApplication::Instance() : nullptr;
    // With no application there is nobody to ask, so the button hides as well.
    if (!app || !Wanted(*app)) gameObject()->SetActive(false);
}

void BtnChannel::OnClick() {
    if (!OrloUtils::CanClick("click", kThrottle)) return;
    if (GameApplication::HasInstance())
        if (GameApplication* app = GameApplication::Instance()) Call(*app);
}

void BtnChannel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("selfbtn", selfbtn);
}

using Privacy = OrloApplication::PrivacyType;

bool BtnPrivacy::Wanted(OrloApplication& app) {
    return app.IsNeedShowPrivacy();
}
void BtnPrivacy::Call(OrloApplication& app) {
    app.ShowPrivacy(Privacy::Privacy);
}
// The same switch as BtnPrivacy: the two are shown or hidden together and differ just in the page
// they open.
bool BtnService::Wanted(OrloApplication& app) {
    return app.IsNeedShowPrivacy();
}
void BtnService::Call(OrloApplication& app) {
    app.ShowPrivacy(Privacy::Rules);
}
bool BtnFeedback::Wanted(OrloApplication& app) {
    return app.IsNeedShowFeedBack();
}
// Feedback has its own switch but opens through ShowPrivacy, as one more page type.
void BtnFeedback::Call(OrloApplication& app) {
    app.ShowPrivacy(Privacy::Feedback);
}
bool BtnAntiAddction::Wanted(OrloApplication& app) {
    return app.IsNeedShowAntiAddiction();
}
void BtnAntiAddction::Call(OrloApplication& app) {
    app.ShowAntiAddction();
}
bool BtnLogout::Wanted(OrloApplication& app) {
    return app.IsNeedShowLogout();
}
void BtnLogout::Call(OrloApplication& app) {
    app.ShowLogout();
}
bool BtnMoreGame::Wanted(OrloApplication& app) {
    return app.IsNeedShowMoreGame();
}
void BtnMoreGame::Call(OrloApplication& app) {
    app.MoreGameClick();
}

}  // namespace game
