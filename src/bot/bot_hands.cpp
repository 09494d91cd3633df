/*
 * Gives the engine the bot's touches and key presses as injected input. Finger events go through
 * Give, which rounds them, and keys go straight to Apply, which injects, counts and, while
 * recording, stores each event. Inject alone does neither of the last two, so a playback can use
 * it directly.
 */
#include "src/bot/bot_hands.h"

#include <utility>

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
        case TouchKind::KeyDown:
        case TouchKind::KeyUp:
            engine::Input::InjectKey(e.key, e.kind == TouchKind::KeyDown);
            break;
    }
}

void BotHands::Apply(TouchEvent e) {
    Inject(e);
    ++given_;
    if (recording_) touches_.push_back(std::move(e));
}

void BotHands::Give(TouchKind kind, engine::Vector2 point) {
    // Rounded to whole pixels as a screen reports them: a record in text reads back exactly.
    point = glm::round(point);
    Apply({engine::Time::frameCount(), kind, point, {}});
    at_ = point;
}

void BotHands::PressKey(const std::string& name) {
    Apply({engine::Time::frameCount(), TouchKind::KeyDown, engine::Vector2(0.0f), name});
    held_.push_back(name);
}

void BotHands::ReleaseKeys() {
    for (const std::string& name : held_)
        Apply({engine::Time::frameCount(), TouchKind::KeyUp, engine::Vector2(0.0f), name});
    held_.clear();
}

void BotHands::Down(engine::Vector2 point) {
    // There is one finger, so a touch still held is lifted first and each Down gets its Up.
    if (down_) Up();
    Give(TouchKind::Down, point);
    down_ = true;
}

void BotHands::Move(engine::Vector2 point) {
    if (!down_) return Down(point);
    // From x 100 a move to 100.3 rounds to the same pixel and gives no event.
    if (glm::round(point) == at_) return;
    Give(TouchKind::Move, point);
}

void BotHands::Up() {
    if (!down_) return;
    // The finger lifts where it last was.
    Give(TouchKind::Up, at_);
    down_ = false;
}

}  // namespace game
