#pragma once
// Input: the mouse is the first finger; touches (multi-touch switchable) and keys
// by name ("d", "g", "escape" = the phone's back key). Fed by SDL in a window and
// by Inject* from the test harness; both go through one queue applied at the
// start of each frame, so "down this frame" means the same in both.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};       // screen pixels, origin bottom-left
    Vector2 deltaPosition{0.0f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Mouse (or first finger) button 0; 1 and 2 are the right and middle buttons.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButtonUp(int button);    // released this frame
    static Vector2 mousePosition();              // screen pixels, origin bottom-left

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Keys by lower-case name: letters, digits, "escape", "space", "return", "f11", ...
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKeyDown();

    // Screen size in pixels (the window's, or the virtual screen's when headless).
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 size);

    // Injection (harness and window): queued, applied at the next frame start.
    // Screen points have their origin at the bottom-left.
    static void InjectTouchDown(Vector2 screenPoint, int fingerId = 0);
    static void InjectTouchMove(Vector2 screenPoint, int fingerId = 0);
    static void InjectTouchUp(Vector2 screenPoint, int fingerId = 0);
    static void InjectMouseButton(int button, bool down, Vector2 screenPoint);
    static void InjectKey(std::string_view name, bool down);

    // Engine side.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
