#pragma once
// Creates panels from resources under a canvas, runs their open and close
// animations, and shows the input-blocking "ScreenMask" while a transition runs
// (for the longest pending transition; times are not added).
#include <string>
#include <type_traits>

#include "engine/core/callbacks.h"
#include "engine/core/singleton.h"
#include "src/ui/effect_widget.h"
#include "src/ui/pool_manager.h"

namespace game {

class PanelManager : public engine::Singleton<PanelManager> {
    RAILSHOT_COMPONENT(PanelManager, engine::Singleton<PanelManager>)
  public:
    enum class OpenType {
        None = 0,
        CutScreen = 1,
        MoveInForUp = 2,
        MoveInForDown = 3,
        FadeIn = 4,
        Popup = 5,
        Animator = 6
    };
    enum class CloseType {
        None = 0,
        BlankCutScreenDestroy = 1,
        FadeOutAndDestroy = 2,
        MoveOutToDownAndDestroy = 3,
        MoveOutToUpAndDestroy = 4,
        Animator = 5,
    };

    engine::Ref<engine::GameObject> mScreenMask;
    float screenMaskTime = 0.0f;  // seconds of mask left

    // `path` a resource path ("UI/Prefabs/HomePanel"); `parent` the canvas object;
    // `callback` runs before any animation starts; `tweencallback` when the opening
    // ends; `duration` and `delay` seconds. None when the resource is missing.
    template <class T>
    T* Create(const std::string& path, engine::Transform* parent, ED_1Param<T*> callback = {},
              OpenType type = OpenType::None, float duration = 0.3f, Ease ease = Ease::Linear,
              ED_1Param<T*> tweencallback = {}, float delay = 0.0f) {
        engine::GameObject* go = Spawn(path, parent);
        if (!go) return nullptr;
        T* t = go->GetComponent<T>();
        if (!t) {
            // A panel asked for by its base type must bring its own panel class.
            if constexpr (std::is_abstract_v<T>) {
                NoPanelOn(go, path);
                return nullptr;
            } else {
                t = go->AddComponent<T>();
            }
        }
        opened_.emplace_back(t);
        callback(t);
        switch (type) {
            case OpenType::None:
                break;
            case OpenType::CutScreen:
                t->template BlankCutScreenIn<T>(duration, ease, {}, duration);
                break;
            case OpenType::MoveInForUp:
                t->template MoveInForUp<T>(duration, ease, tweencallback, delay);
                break;
            case OpenType::MoveInForDown:
                t->template MoveInForDown<T>(duration, ease, tweencallback, delay);
                break;
            case OpenType::FadeIn:
                t->template FadeIn<T>(duration, ease, tweencallback, delay);
                break;
            case OpenType::Popup:
                t->template Popup<T>(duration, ease, tweencallback, delay);
                break;
            case OpenType::Animator:
                duration = t->template OpenForAnimation<T>("open", duration, tweencallback);
                break;
        }
        ShowScreenMaskTime(duration);
        return t;
    }

    void ClosePanel(EffectWidget* t, CloseType type = CloseType::None, ED_Void tweencallback = {},
                    float duration = 0.3f, Ease ease = Ease::Linear, float delay = 0.0f);

    // Shows the mask for at least `time` seconds of game time.
    void ShowScreenMaskTime(float time);
    // One 0.05 s step of the count-down.
    void UpdateScreenMaskTime();
    bool maskRunning() const { return maskRunning_; }

    // The back key: closes the top panel (the last opened that is still shown and not
    // closing) when it allows it and no transition runs. Answers whether it closed one;
    // called again in the same frame it only repeats that answer, so the key closes one
    // panel whoever asks.
    bool CloseTopOnBack();
    // The top panel as CloseTopOnBack sees it, or none.
    EffectWidget* TopPanel();
    void Update() override;

  private:
    engine::GameObject* Spawn(const std::string& path, engine::Transform* parent);
    static void NoPanelOn(engine::GameObject* go, const std::string& path);
    engine::GameObject* FindMask();
    bool maskRunning_ = false;
    std::vector<engine::Ref<EffectWidget>> opened_;  // in opening order
    int backFrame_ = -1;
    bool backClosed_ = false;
    engine::RoutineId maskRoutine_ = 0;
};

}  // namespace game
