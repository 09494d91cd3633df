#pragma once
// Calls back at a chosen point of a clip of the object's animation controller: adds an
// animation event (text parameter = key) that calls DoCallBackEvent(key) here. Clips
// are shared by every copy of a panel, so the events this component added are taken
// out of them again when it is destroyed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/callbacks.h"

namespace game {

class UGUIAnimationEvent : public engine::Behaviour {
    RAILSHOT_COMPONENT(UGUIAnimationEvent, engine::Behaviour)
  public:
    enum class TimeAdd { LaterAdd = 0, Percent = 1, Fixation = 2 };

    std::shared_ptr<engine::AnimatorController> An_OverrideController;
    engine::Ref<engine::Animator> An_Self;
    // The keys this component added to each clip.
    std::map<std::shared_ptr<engine::AnimationClip>, std::vector<std::string>> Dic_AnimationEvent;
    std::map<std::string, ED_Void> mDic_CallBackEvent;

    // Answers the clip's length in seconds (0 without a controller or such a clip).
    float AddAnimatorEvent(const std::string& clipname, const std::string& key, ED_Void callback,
                           float time, TimeAdd addtype);
    float AddAnimatorEventByControllerName(const std::string& clipname, const std::string& key,
                                           ED_Void callback, float time, TimeAdd addtype);
    void RemoveAnimatorEvent(const std::string& clipname, const std::string& key);
    void RemoveAnimatorEventByControllerName(const std::string& clipname, const std::string& key);

    void SetCallBackEvent(const std::string& key, ED_Void callback);
    void DoCallBackEvent(const std::string& key);
    // Keys joined by ";", in order; keys without a callback are skipped.
    void DoCallBackEvents(const std::string& key);
    void ClearCallBackEvent() { mDic_CallBackEvent.clear(); }
    void PlayEndDestroySelf();

    static void Messages(engine::MessageTable<UGUIAnimationEvent>& m);
    void Awake() override;
    void OnDestroy() override;

  private:
    bool EnsureController();
    std::shared_ptr<engine::AnimationClip> Clip(const std::string& name);
    std::string ControllerName() const;
};

}  // namespace game
