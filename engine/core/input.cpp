/*
 * Turns queued touch, mouse and key events into the per-frame state that the queries read. The
 * Inject functions only append to the queue. BeginFrame first drops the last frame's edges and
 * finished touches, then applies the queue in order, so an event injected mid-frame becomes
 * visible at the next BeginFrame. The left mouse button and finger 0 share the touch path.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace engine {
namespace {

struct Event {
    enum Kind { TouchDown, TouchMove, TouchUp, Mouse, Key } kind;
    Vector2 point{0.0f};
    int id = 0;  // finger or button
    bool down = false;
    std::string key;
};

// buttons and keys hold what is down now and persist across frames; pressed, released, keysDown
// and keysUp last from one BeginFrame to the next.
struct State {
    std::vector<Event> queue;
    std::vector<Event> draining;  // the queue being applied; both keep their storage
    bool buttons[3] = {false, false, false};
    bool pressed[3] = {false, false, false};
    bool released[3] = {false, false, false};
    Vector2 mouse{0.0f};
    std::vector<Touch> touches;
    bool multiTouch = true;
    // std::less<> lets the queries look up a string_view without building a string.
    std::set<std::string, std::less<>> keys, keysDown, keysUp;
    Vector2 screen{540.0f, 960.0f};
};

State& S() {
    static State s;
    return s;
}

// The pointer goes into the touches vector, so it holds only until an entry is added or erased.
Touch* FindTouch(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void ApplyTouch(const Event& e) {
    State& s = S();
    Touch* t = FindTouch(e.id);
    switch (e.kind) {
        case Event::TouchDown:
            // With multi-touch off, another finger is refused while any touch is listed, even one
            // that ended earlier this frame. Finger 0 always gets in.
            if (!s.multiTouch && e.id != 0 && !s.touches.empty()) return;
            if (!t) {
                s.touches.push_back(Touch{e.id, e.point, Vector2(0.0f), TouchPhase::Began});
            } else {
                t->position = e.point;
                t->phase = TouchPhase::Began;
            }
            // The first finger is also the mouse.
            if (e.id == 0) {
                s.buttons[0] = true;
                s.pressed[0] = true;
                s.mouse = e.point;
            }
            break;
        case Event::TouchMove:
            if (t) {
                // Moves within a frame add up: from x 100 to 110 and then 125 gives a delta of 10
                // + 15 = 25.
                t->deltaPosition += e.point - t->position;
                t->position = e.point;
                // A touch that began this frame keeps Began, so readers don't miss its start.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            if (e.id == 0) s.mouse = e.point;
            break;
        case Event::TouchUp:
            if (t) {
                t->deltaPosition += e.point - t->position;
                t->position = e.point;
                // The entry stays listed as Ended for this frame; the next BeginFrame erases it.
                t->phase = TouchPhase::Ended;
            }
            if (e.id == 0) {
                s.buttons[0] = false;
                // After a down and an up in one frame, pressed and released are both true while
                // the button reads as not held.
                s.released[0] = true;
                s.mouse = e.point;
            }
            break;
        default:
            break;
    }
}

}  // namespace

bool Input::GetMouseButton(int b) {
    return b >= 0 && b < 3 && S().buttons[b];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().pressed[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().released[b];
}
Vector2 Input::mousePosition() {
    return S().mouse;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
// An index out of range gives a default Touch, whose phase is Began, so bound it by touchCount().
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
bool Input::multiTouchEnabled() {
    return S().multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    S().multiTouch = enabled;
}

bool Input::GetKey(std::string_view name) {
    return S().keys.count(name) > 0;
}
bool Input::GetKeyDown(std::string_view name) {
    return S().keysDown.count(name) > 0;
}
bool Input::GetKeyUp(std::string_view name) {
    return S().keysUp.count(name) > 0;
}
bool Input::anyKeyDown() {
    return !S().keysDown.empty() || S().pressed[0] || S().pressed[1];
}

Vector2 Input::screenSize() {
    return S().screen;
}
void Input::SetScreenSize(Vector2 size) {
    // Each axis is at least 1, so a 0 by 0 size is stored as 1 by 1.
    S().screen = glm::max(size, Vector2(1.0f));
}

void Input::InjectTouchDown(Vector2 p, int id) {
    S().queue.push_back({Event::TouchDown, p, id});
}
void Input::InjectTouchMove(Vector2 p, int id) {
    S().queue.push_back({Event::TouchMove, p, id});
}
void Input::InjectTouchUp(Vector2 p, int id) {
    S().queue.push_back({Event::TouchUp, p, id});
}
void Input::InjectMouseButton(int button, bool down, Vector2 p) {
    // The left button is the first finger; the others are plain buttons.
    if (button == 0) {
        S().queue.push_back({down ? Event::TouchDown : Event::TouchUp, p, 0});
        return;
    }
    S().queue.push_back({Event::Mouse, p, button, down});
}
void Input::InjectKey(std::string_view name, bool down) {
    std::string key(name);
    // Names are lowered only here: "Escape" is stored as "escape", and the queries compare their
    // argument as given. The unsigned char keeps bytes above 127 in the range tolower accepts.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    S().queue.push_back({Event::Key, Vector2(0.0f), 0, down, std::move(key)});
}

void Input::BeginFrame() {
    State& s = S();
    // Finished touches go; the rest become stationary until they move again.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    for (int i = 0; i < 3; ++i)
        s.pressed[i] = s.released[i] = false;
    s.keysDown.clear();
    s.keysUp.clear();

    // draining was left empty last time, so the swap hands the queue an empty vector that keeps
    // its capacity.
    s.draining.swap(s.queue);
    for (const Event& e : s.draining) {
        switch (e.kind) {
            case Event::Mouse:
                if (e.id < 0 || e.id > 2) break;
                // Edges need a change of state: a second down for a held button sets no new press.
                if (e.down && !s.buttons[e.id]) s.pressed[e.id] = true;
                if (!e.down && s.buttons[e.id]) s.released[e.id] = true;
                s.buttons[e.id] = e.down;
                s.mouse = e.point;
                break;
            case Event::Key:
                // Repeated downs for a held key are ignored, so keysDown reports it once until it
                // is released.
                if (e.down && !s.keys.count(e.key)) {
                    s.keys.insert(e.key);
                    s.keysDown.insert(e.key);
                } else if (!e.down && s.keys.count(e.key)) {
                    s.keys.erase(e.key);
                    s.keysUp.insert(e.key);
                }
                break;
            default:
                ApplyTouch(e);
                break;
        }
    }
    s.draining.clear();
}

// Queued events, touches and held keys are dropped and multi-touch is on again; only the screen
// size survives.
void Input::Reset() {
    const Vector2 screen = S().screen;
    S() = State{};
    S().screen = screen;
}

}  // namespace engine
