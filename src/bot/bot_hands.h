#pragma once
// The bot's one finger: every touch goes through the engine's input injection, as a
// player's would, and is counted; while recording, each is also written down with the
// frame it was given in, so a run can be played back.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

// Down, Move, Up: the finger; KeyDown, KeyUp: a key (the point is unused).
enum class TouchKind : uint8_t { Down, Move, Up, KeyDown, KeyUp };

struct TouchEvent {
    int frame = 0;  // engine frame count when injected (applied at the next frame's start)
    TouchKind kind = TouchKind::Down;
    engine::Vector2 point{0.0f};
    std::string key;  // KeyDown, KeyUp: the key's name
    bool operator==(const TouchEvent&) const = default;
};

class BotHands {
  public:
    void Down(engine::Vector2 point);
    void Move(engine::Vector2 point);
    void Up();
    // A key pressed this frame and released the next (Release()).
    void PressKey(const std::string& name);
    void ReleaseKeys();
    bool down() const { return down_; }
    engine::Vector2 at() const { return at_; }
    // Off by default: a long run would keep every touch it ever gave.
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<TouchEvent>& touches() const { return touches_; }
    int given() const { return given_; }

    // Injects a recorded touch as it was given.
    static void Inject(const TouchEvent& e);

  private:
    void Give(TouchKind kind, engine::Vector2 point);
    // Injects the touch, counts it and, while recording, writes it down.
    void Apply(TouchEvent e);

    bool down_ = false;
    engine::Vector2 at_{0.0f};
    bool recording_ = false;
    int given_ = 0;
    std::vector<TouchEvent> touches_;
    std::vector<std::string> held_;
};

}  // namespace game
