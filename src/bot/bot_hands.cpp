#include "src/bot/bot_hands.h"

#include "engine/core/input.h"
#include "engine/core/time.h"

namespace game {

void BotHands::Inject(const TouchEvent& e) {
    switch (e.kind) {
        case TouchKind::Down:
            engine::Input::InjectTouchDown(e.point);
            break;
        case TouchKind::Move:
            engine::Input::InjectTouchMove(e.point);
            break;
        case TouchKind::Up:
            engine::Input::InjectTouchUp(e.point);
            break;
    }
}

void BotHands::Give(TouchKind kind, engine::Vector2 point) {
    // Rounded to whole pixels as a screen reports them: a record in text reads back exactly.
    point = glm::round(point);
    const TouchEvent e{engine::Time::frameCount(), kind, point};
    Inject(e);
    touches_.push_back(e);
    at_ = point;
}

void BotHands::Down(engine::Vector2 point) {
    if (down_) Up();
    Give(TouchKind::Down, point);
    down_ = true;
}

void BotHands::Move(engine::Vector2 point) {
    if (!down_) return Down(point);
    if (glm::round(point) == at_) return;
    Give(TouchKind::Move, point);
}

void BotHands::Up() {
    if (!down_) return;
    Give(TouchKind::Up, at_);
    down_ = false;
}

}  // namespace game
