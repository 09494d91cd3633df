#pragma once
// A small named-state machine: states by name, a requested next state taken over on the
// next Update, and typed parameter maps for whatever the states share.
//
//   Orlo::LiteFSM fsm;
//   fsm.Add("Aim", onEnter, onUpdate, onExit);
//   fsm.SetNextState("Aim");
//   fsm.Update(Time::deltaTime());  // enters "Aim"
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace game::Orlo {

class LiteFSM;

class LiteFSMState {
  public:
    using Callback = ED_1Param<LiteFSMState&>;
    static constexpr const char* kNone = "None";

    virtual ~LiteFSMState() = default;

    const std::string& Name() const { return name_; }
    const std::string& LastState() const { return lastState_; }
    float TickTime() const { return tickTime_; }  // seconds in the state
    int LoopTimes() const { return loopTimes_; }  // updates in the state
    LiteFSM* Performer() const { return performer_; }

    Callback OnUpdate, OnEnter, OnExit;

    // LoopTimes + 1, then OnUpdate. / LoopTimes = 0, then OnEnter. / OnExit.
    virtual void OnNotifyUpdate();
    virtual void OnNotifyEnter();
    virtual void OnNotifyExit();

  private:
    friend class LiteFSM;
    std::string name_ = kNone;
    std::string lastState_ = kNone;
    float tickTime_ = 0;
    int loopTimes_ = 0;
    LiteFSM* performer_ = nullptr;
};

class LiteFSM {
  public:
    using StatePtr = std::shared_ptr<LiteFSMState>;

    // Enters the requested state, or ticks the current one by `deltaTime` seconds.
    void Update(float deltaTime);
    // Forgets every state and parameter; no current state, no request.
    void Clear();
    // Registers `state` under `name` (setting its name and performer) and answers it. A name
    // that is taken is the caller's mistake: logged, and the state already there answered.
    StatePtr Add(const std::string& name, StatePtr state);
    StatePtr Add(const std::string& name, LiteFSMState::Callback onEnter,
                 LiteFSMState::Callback onUpdate, LiteFSMState::Callback onExit);

    LiteFSMState* CurState() const { return mCurState.get(); }
    const std::string& NextState() const { return mNextState; }
    // Ignored while StateLocked; a request for the current state is dropped; "None" leaves
    // the current state at once.
    void SetNextState(const std::string& name);
    bool StateLocked = false;

    int SetIntParam(const std::string& name, int v) { return mIntParams[name] = v; }
    int GetIntParam(const std::string& name, int defaultValue) const {
        return Get(mIntParams, name, defaultValue);
    }
    float SetFloatParam(const std::string& name, float v) { return mFloatParams[name] = v; }
    float GetFloatParam(const std::string& name, float defaultValue) const {
        return Get(mFloatParams, name, defaultValue);
    }
    int64_t SetLongParam(const std::string& name, int64_t v) { return mLongParams[name] = v; }
    int64_t GetLongParam(const std::string& name, int64_t defaultValue) const {
        return Get(mLongParams, name, defaultValue);
    }
    bool SetBoolParam(const std::string& name, bool v) { return mBoolParams[name] = v; }
    bool GetBoolParam(const std::string& name, bool defaultValue) const {
        return Get(mBoolParams, name, defaultValue);
    }
    std::string SetStringParam(const std::string& name, const std::string& v) {
        return mStringParams[name] = v;
    }
    std::string GetStringParam(const std::string& name, const std::string& defaultValue) const {
        return Get(mStringParams, name, defaultValue);
    }
    engine::Vector3 SetVec3Param(const std::string& name, const engine::Vector3& v) {
        return mVec3Params[name] = v;
    }
    engine::Vector3 GetVec3Param(const std::string& name,
                                 const engine::Vector3& defaultValue) const {
        return Get(mVec3Params, name, defaultValue);
    }
    engine::Vector3 GetVec3Param(const std::string& name) const {
        return GetVec3Param(name, engine::Vector3(0.0f));
    }
    engine::GameObject* SetGameObjParam(const std::string& name, engine::GameObject* v) {
        mGameObjectParams[name] = engine::Ref<engine::GameObject>(v);
        return v;
    }
    // A destroyed object reads as none.
    engine::GameObject* GetGameObjParam(const std::string& name,
                                        engine::GameObject* defaultValue) const {
        auto it = mGameObjectParams.find(name);
        return it == mGameObjectParams.end() ? defaultValue : it->second.Get();
    }
    engine::GameObject* GetGameObjParam(const std::string& name) const {
        return GetGameObjParam(name, nullptr);
    }

    const std::map<std::string, StatePtr>& States() const { return mStates; }

  private:
    template <class M, class V>
    static V Get(const M& map, const std::string& name, const V& defaultValue) {
        auto it = map.find(name);
        return it == map.end() ? defaultValue : it->second;
    }

    std::map<std::string, StatePtr> mStates;
    std::map<std::string, int> mIntParams;
    std::map<std::string, float> mFloatParams;
    std::map<std::string, int64_t> mLongParams;
    std::map<std::string, bool> mBoolParams;
    std::map<std::string, std::string> mStringParams;
    std::map<std::string, engine::Vector3> mVec3Params;
    std::map<std::string, engine::Ref<engine::GameObject>> mGameObjectParams;
    StatePtr mCurState;
    std::string mNextState = LiteFSMState::kNone;
};

}  // namespace game::Orlo
