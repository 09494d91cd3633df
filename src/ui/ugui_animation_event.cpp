/*
 * Runs callbacks at chosen times of an animation clip. AddAnimatorEvent stores the callback under
 * a key and puts an event carrying that key into the clip; when the event fires, DoCallBackEvent
 * looks the key up, so the key alone joins the two. Methods that need the controller fetch it on
 * first use, and OnDestroy uses the keys noted per clip to take the events out again.
 */
#include "src/ui/ugui_animation_event.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(UGUIAnimationEvent)

void UGUIAnimationEvent::Messages(engine::MessageTable<UGUIAnimationEvent>& m) {
    // The strings are the names clip events call by; the first must equal the function name
    // AddAnimatorEvent writes into its events.
    m.Add("DoCallBackEvent", &UGUIAnimationEvent::DoCallBackEvent)
        .Add("DoCallBackEvents", &UGUIAnimationEvent::DoCallBackEvents)
        .Add("PlayEndDestroySelf", &UGUIAnimationEvent::PlayEndDestroySelf);
}

void UGUIAnimationEvent::Awake() {
    EnsureController();
}

bool UGUIAnimationEvent::EnsureController() {
    // Only what is still empty is looked up, so a controller assigned beforehand is kept and
    // repeated calls are cheap.
    if (!An_Self) An_Self.Reset(GetComponent<engine::Animator>());
    if (!An_OverrideController && An_Self) An_OverrideController = An_Self->controller();
    return An_OverrideController != nullptr;
}

std::shared_ptr<engine::AnimationClip> UGUIAnimationEvent::Clip(const std::string& name) {
    return EnsureController() ? An_OverrideController->FindClip(name) : nullptr;
}

std::string UGUIAnimationEvent::ControllerName() const {
    if (!An_OverrideController) return "";
    // Directories are dropped but an extension stays: "Anim/Home.json" gives "Home.json", and the
    // clip "open" is then searched as "Home.json@open".
    return std::filesystem::path(An_OverrideController->path()).filename().string();
}

float UGUIAnimationEvent::AddAnimatorEvent(const std::string& clipname, const std::string& key,
                                           ED_Void callback, float time, TimeAdd addtype) {
    if (!EnsureController()) return 0.0f;
    // Stored before the clip is looked up, so the callback can be reached through its key even
    // when the clip is missing and 0 is answered. An earlier callback of that key is replaced.
    mDic_CallBackEvent[key] = std::move(callback);
    auto clip = Clip(clipname);
    if (!clip) return 0.0f;
    engine::AnimationEvent e;
    e.function = "DoCallBackEvent";
    e.parameter = key;
    const float length = clip->length();
    // For a clip of 2 s and a `time` of 0.5 the event lands at 2.5 s with LaterAdd, 1 s with
    // Percent and 0.5 s with Fixation. A negative time with LaterAdd counts back from the end.
    switch (addtype) {
        case TimeAdd::LaterAdd:
            e.time = length + time;
            break;
        case TimeAdd::Percent:
            e.time = length * time;
            break;
        case TimeAdd::Fixation:
            e.time = time;
            break;
    }
    clip->AddEvent(e);
    auto& keys = Dic_AnimationEvent[clip];
    // The list only serves to match events on removal, so a key needs to be in it once.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    return length;
}

float UGUIAnimationEvent::AddAnimatorEventByControllerName(const std::string& clipname,
                                                           const std::string& key, ED_Void callback,
                                                           float time, TimeAdd addtype) {
    // ControllerName only reads the stored controller; if none had been fetched yet, the clip name
    // would begin with a bare "@".
    EnsureController();
    return AddAnimatorEvent(ControllerName() + "@" + clipname, key, std::move(callback), time,
                            addtype);
}

void UGUIAnimationEvent::RemoveAnimatorEvent(const std::string& clipname, const std::string& key) {
    // Takes out the clip's events only; the callback stays in the map and still answers to its
    // key.
    if (auto clip = Clip(clipname)) clip->RemoveEventsWithParameter(key);
}

void UGUIAnimationEvent::RemoveAnimatorEventByControllerName(const std::string& clipname,
                                                             const std::string& key) {
    EnsureController();
    RemoveAnimatorEvent(ControllerName() + "@" + clipname, key);
}

void UGUIAnimationEvent::SetCallBackEvent(const std::string& key, ED_Void callback) {
    mDic_CallBackEvent[key] = std::move(callback);
}

void UGUIAnimationEvent::DoCallBackEvent(const std::string& key) {
    auto it = mDic_CallBackEvent.find(key);
    if (it == mDic_CallBackEvent.end()) return;
    ED_Void cb = it->second;  // the callback may replace or clear the map
    cb();
}

void UGUIAnimationEvent::DoCallBackEvents(const std::string& key) {
    size_t start = 0;
    for (;;) {
        const size_t at = key.find(';', start);
        // For "a;b" the first pass takes one character from 0, "a", and the second everything from
        // 2 on, "b". An empty piece is looked up like any other key.
        DoCallBackEvent(
            key.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
}

void UGUIAnimationEvent::PlayEndDestroySelf() {
    // Removes the whole object, not just this component.
    engine::Destroy(gameObject());
}

void UGUIAnimationEvent::OnDestroy() {
    mDic_CallBackEvent.clear();
    // The map holds its clips by shared pointer, so they are still there to be tidied even if the
    // controller is gone.
    for (auto& entry : Dic_AnimationEvent) {  // no structured binding: Clang 14 cannot capture one
        const auto& keys = entry.second;
        entry.first->RemoveEvents([&keys](const engine::AnimationEvent& e) {
            return std::find(keys.begin(), keys.end(), e.text()) != keys.end();
        });
    }
    Dic_AnimationEvent.clear();
}

}  // namespace game
