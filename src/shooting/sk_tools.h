#pragma once
// Class-wide helpers the whole game shares: throttled vibration, the wall clock, text
// setting with random variants, random picks, slow motion, click throttling, and the
// angle and view-rectangle geometry aiming uses; plus number, time and colour texts and
// a few geometry utilities.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"
#include "src/platform/orlo_application.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class SKTools {
  public:
    using TapticImpactType = OrloApplication::TapticImpactType;

    // ---- vibration ----------------------------------------------------------------
    // One pulse through the platform service, at most one per kTapticCooldown seconds of
    // the wall clock (kept in memory; a fresh engine starts with none); a pulse
    // inside the cooldown does nothing.
    static void TapticImpact(TapticImpactType tapticImpactType);
    static constexpr double kTapticCooldown = 0.05;
    // Where pulses go: by default the scene's platform object (OrloApplication), if any.
    // The application may install its own; none restores the default.
    using TapticSender = std::function<void(TapticImpactType)>;
    static void SetTapticSender(TapticSender sender);

    // ---- clock --------------------------------------------------------------------
    // The device's local clock reading in seconds since 1970 (no time-zone correction).
    static double GetCurrentTime();
    static double GetCurrentTimeInDays();
    static double GetCurrentTimeInMills();

    // ---- texts --------------------------------------------------------------------
    // value with a random "|||" variant (when random) and every backslash-n as a line break.
    static std::string TextToShow(const std::string& value, bool random);
    static void SetText(engine::Text* text, const std::string& value, bool random);
    // The object's text element, when it has one.
    static void SetText(engine::GameObject* object, const std::string& value, bool random);
    // The text of the string table row `key`, when the row (and the element) exist.
    static void SetTextFromTemp(engine::Text* text, const std::string& key, bool random);
    static void SetTextFromTemp(engine::GameObject* object, const std::string& key, bool random);
    // str unchanged, or (random) one of its "|||"-separated pieces, empty ones included.
    static std::string GetRandomString(const std::string& str, bool random);
    // preFix + "mm:ss" of the minutes and seconds of `time` seconds (hours dropped).
    static std::string TimeText(const std::string& preFix, float time);
    static void SetTimeText(engine::Text* text, const std::string& preFix, float time);
    static void SetTimeText(engine::Text* text, float time) { SetTimeText(text, "", time); }
    // 1.5B, 2.0M, 3.4K or the plain number; a non-empty preFix is a format whose "{0}"
    // takes the result.
    static std::string NumberText(float number, const std::string& preFix);
    static void SetNumberText(engine::Text* text, float number, const std::string& preFix);

    // ---- random -------------------------------------------------------------------
    // A uniformly random element. An empty list is a caller's mistake: it is logged and
    // a default value comes back.
    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) {
            engine::Log::Error("SKTools.GetRandom: the list is empty");
            return T{};
        }
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    // probability (0-100) >= a random integer 0..99.
    static bool GetRandom(float probability);
    // Each element in turn inserted at a random index of the new list, before its last
    // element (so the first element always ends last).
    template <class T>
    static std::vector<T> GetRandomList(const std::vector<T>& list) {
        std::vector<T> out;
        out.reserve(list.size());
        for (const T& item : list) {
            const int at = out.empty() ? 0 : engine::Random::Range(0, static_cast<int>(out.size()));
            out.insert(out.begin() + at, item);
        }
        return out;
    }
    // `count` elements drawn without replacement (all of them when count is larger).
    template <class T>
    static std::vector<T> GetRandomList(const std::vector<T>& list, int count) {
        std::vector<T> pool = list;
        const size_t n = std::min(pool.size(), static_cast<size_t>(std::max(count, 0)));
        for (size_t k = 0; k < n; ++k) {
            const size_t pick = k + static_cast<size_t>(engine::Random::Range(
                                        0, static_cast<int>(pool.size() - k)));
            std::swap(pool[k], pool[pick]);
        }
        pool.resize(n);
        return pool;
    }

    // ---- time ---------------------------------------------------------------------
    // Slow motion: after `delay` seconds of real time, the time scale moves from its
    // value to `from` over `tweentime` real seconds; the physics step follows it
    // (f_FixedDeltaTime of the settings x the time scale).
    static engine::Tween TimeSlow(float from, float tweentime, float delay);
    // True when more than `t` real seconds passed since the last accepted click under
    // `key` (or on the first one); the key "_default_" without one.
    static bool CanClick(const std::string& key, float t);
    static bool CanClick(float t) { return CanClick("_default_", t); }

    // ---- geometry -----------------------------------------------------------------
    // Degrees 0..180 between a - b and c - b, negative when their cross product has a
    // positive x or y.
    static float GetAngle(const engine::Vector3& a, const engine::Vector3& b,
                          const engine::Vector3& c);
    static float GetAngleMin(const engine::Vector3& a, const engine::Vector3& b,
                             const engine::Vector3& c);
    static float GetAngleMax(const engine::Vector3& a, const engine::Vector3& b,
                             const engine::Vector3& c);
    // The unit vector of a - b turned -90 degrees about z.
    static engine::Vector3 GetVerticalDir(const engine::Vector3& a, const engine::Vector3& b);
    static engine::Vector3 V3RotateAround(const engine::Vector3& source, float angle,
                                          const engine::Vector3& axis);
    static engine::Vector3 V3RotateRound(const engine::Vector3& position,
                                         const engine::Vector3& center, const engine::Vector3& axis,
                                         float angle);

    // A view at `distance` units in front of a camera: corners top-left, top-right,
    // bottom-left, bottom-right, scaled by `scale` and narrowed by the fractions top and
    // down (from the top edge) and left and right (from the left edge); (1, 0, 1, 0, 1)
    // is the whole view.
    static std::array<engine::Vector3, 4> GetScreenCorners(const engine::Camera* camera,
                                                           float distance, float scale, float top,
                                                           float down, float left, float right);
    // The point at fractions (horizontal from the left, vertical from the top) of the whole
    // view at `distance`.
    static engine::Vector3 GetScreenCorners(const engine::Camera* camera, float distance,
                                            float horizontal, float vertical);
    // The same from an explicit pose: position, right, up and forward axes, vertical field
    // of view in degrees, aspect width / height.
    static std::array<engine::Vector3, 4> GetScreenCorners(
        const engine::Vector3& position, const engine::Vector3& rightAxis,
        const engine::Vector3& upAxis, const engine::Vector3& forwardAxis, float fieldOfView,
        float aspect, float distance, float scale, float top, float down, float left, float right);

    // pointCount + 3 points on a circle of `radius`, starting at the top and going
    // clockwise; the first three repeat at the end. None for pointCount < 1.
    static std::vector<engine::Vector2> GetDrawCircleCollider(float radius, int pointCount);

    // A world object's position on the screen (main camera), in the local space of the UI
    // object's parent rectangle.
    static engine::Vector2 GetScreenPos(const engine::GameObject* worldObj,
                                        const engine::GameObject* uiObj,
                                        const engine::Canvas* theCanvas);
    // A screen point (pixels, bottom-left origin) in the local space of tran's parent.
    static engine::Vector2 PositionConvert(const engine::Transform* tran, engine::Vector2 pos,
                                           const engine::Canvas* theCanvas);

    // ---- numbers and colours ------------------------------------------------------
    // num = newNum x 10^power with power the whole part of log10 |num|.
    static void ToScientificCount(double num, double& newNum, int& power);
    // newNum = num / 10^oldpower, or 0 when that number's text would be in E notation.
    static void ToPower(double num, int oldpower, double& newNum);
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; blue when it does not parse.
    static engine::Color ColorHx16toRGB(const std::string& strHxColor);
    // The member `key` read from its text as T; catchKey when missing or not a T.
    template <class T>
    static T JsonTryGetData(const engine::Json& data, const std::string& key, T catchKey);

    // Last accepted click per throttle key, real seconds since start.
    static std::map<std::string, float>& s_canClickLastTimeMap();
};

// Text forms JsonTryGetData reads: string, bool, int, long, float, double.
template <>
std::string SKTools::JsonTryGetData<std::string>(const engine::Json&, const std::string&,
                                                 std::string);
template <>
bool SKTools::JsonTryGetData<bool>(const engine::Json&, const std::string&, bool);
template <>
int SKTools::JsonTryGetData<int>(const engine::Json&, const std::string&, int);
template <>
long SKTools::JsonTryGetData<long>(const engine::Json&, const std::string&, long);
template <>
float SKTools::JsonTryGetData<float>(const engine::Json&, const std::string&, float);
template <>
double SKTools::JsonTryGetData<double>(const engine::Json&, const std::string&, double);

}  // namespace game
