/*
 * Runs named states through enter, update and exit callbacks. SetNextState records a request and
 * the next Update carries it out, spending that whole call on the switch, so the new state's first
 * OnUpdate comes one call later. A request for kNone differs: it leaves the current state at once.
 */
#include "src/app/lite_fsm.h"

#include "engine/core/log.h"

namespace game::Orlo {

void LiteFSMState::OnNotifyUpdate() {
    // Counted before the callback, so the first update after entering sees 1.
    ++loopTimes_;
    OnUpdate(*this);
}

void LiteFSMState::OnNotifyEnter() {
    loopTimes_ = 0;
    OnEnter(*this);
}

void LiteFSMState::OnNotifyExit() {
    OnExit(*this);
}

void LiteFSM::SetNextState(const std::string& name) {
    if (StateLocked) return;
    // Asking for the current state cancels a pending switch.
    if (mCurState && mCurState->Name() == name) {
        mNextState = LiteFSMState::kNone;
        return;
    }
    mNextState = name;
    if (name == LiteFSMState::kNone && mCurState) {
        // The machine is already without a state when OnExit runs, and the local pointer keeps the
        // leaving state alive through it.
        const StatePtr leaving = std::exchange(mCurState, nullptr);
        leaving->OnNotifyExit();
    }
}

void LiteFSM::Update(float deltaTime) {
    if (mNextState != LiteFSMState::kNone) {
        auto it = mStates.find(mNextState);
        if (it == mStates.end()) {
            engine::Log::Error("LiteFSM: no state \"{}\" to switch to; the request is dropped",
                               mNextState);
            // Without this the same error would be logged at every Update.
            mNextState = LiteFSMState::kNone;
            return;
        }
        const StatePtr next = it->second;
        next->lastState_ = mCurState ? mCurState->Name() : std::string(LiteFSMState::kNone);
        next->tickTime_ = 0;
        if (mCurState) mCurState->OnNotifyExit();
        // Cleared between exit and enter: a switch requested in OnExit is discarded, while one
        // requested in OnEnter waits for the next Update.
        mNextState = LiteFSMState::kNone;
        mCurState = next;
        mCurState->OnNotifyEnter();
    } else if (mCurState) {
        const StatePtr current = mCurState;  // a callback may switch states
        current->tickTime_ += deltaTime;
        current->OnNotifyUpdate();
    }
}

// Drops the current state without calling its OnExit, and leaves StateLocked as it is.
void LiteFSM::Clear() {
    mStates.clear();
    mIntParams.clear();
    mFloatParams.clear();
    mLongParams.clear();
    mBoolParams.clear();
    mStringParams.clear();
    mVec3Params.clear();
    mGameObjectParams.clear();
    mCurState.reset();
    mNextState = LiteFSMState::kNone;
}

LiteFSM::StatePtr LiteFSM::Add(const std::string& name, StatePtr state) {
    if (!state) state = std::make_shared<LiteFSMState>();
    if (auto it = mStates.find(name); it != mStates.end()) {
        engine::Log::Error("LiteFSM: a state \"{}\" exists already; the new one is not added",
                           name);
        // The caller gets the state registered first, not the one it passed.
        return it->second;
    }
    // Must equal the map key, since SetNextState compares requests with this name.
    state->name_ = name;
    state->performer_ = this;
    mStates[name] = state;
    return state;
}

LiteFSM::StatePtr LiteFSM::Add(const std::string& name, LiteFSMState::Callback onEnter,
                               LiteFSMState::Callback onUpdate, LiteFSMState::Callback onExit) {
    auto state = std::make_shared<LiteFSMState>();
    state->OnEnter = std::move(onEnter);
    state->OnUpdate = std::move(onUpdate);
    state->OnExit = std::move(onExit);
    return Add(name, std::move(state));
}

}  // namespace game::Orlo
