/*
 * Plays an AnimatorController's state graph on a game object. Step advances the current state and,
 * during a blend, the next one; this fires clip events, then come the update hooks, the end of a
 * blend or a new transition, and last ApplyPose hands the weighted clips to the PoseBinder.
 * Playback times are normalised: 1 is one pass through the state. Events and hooks may call back
 * into the animator, so `serial_` is raised whenever the state setup changes, and loops that call
 * out compare it afterwards and stop if it moved.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator_system.h"
#include "engine/anim/pose_binder.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scratch_lists.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Animator);

namespace {
// Loops walked in one step at most (a clip is at least 1/60 s, a frame at most 1/3 s).
constexpr int kMaxLoopsPerStep = 4096;
}  // namespace

Animator::Animator() = default;
// Defined where pose_binder.h is included, because deleting `binder_` needs the complete
// PoseBinder type.
Animator::~Animator() = default;

void Animator::Visit(FieldVisitor& v) {
    Super::Visit(v);
    v("controller", controllerPath_)("speed", speed_)("unscaledTime", unscaledTime_)(
        "keepStateOnDisable", keepStateOnDisable_);
}

void Animator::Awake() {
    EnsureController();
}

void Animator::OnEnable() {
    if (auto* s = AnimatorSystem::Current()) s->Add(this);
    // The reset asked for in OnDisable happens here, so the default state's enter hooks run once
    // the object is back in use.
    if (resetOnEnable_) {
        resetOnEnable_ = false;
        ResetStateMachine();
    }
}

void Animator::OnDisable() {
    if (auto* s = AnimatorSystem::Current()) s->Remove(this);
    // Only an object that went inactive starts over. Disabling just this component on an active
    // object keeps the state, as does `keepStateOnDisable_`.
    if (!keepStateOnDisable_ && gameObject() && !gameObject()->activeInHierarchy())
        resetOnEnable_ = true;
}

void Animator::OnDestroy() {
    if (auto* s = AnimatorSystem::Current()) s->Remove(this);
}

// Keys carry a prefix such as "param:" or "state:", so a parameter and a state of the same name
// each get their warning. Without this a bad name used every frame would flood the log.
void Animator::WarnOnce(const std::string& key, const std::string& message) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning("animator on \"{}\": {}", gameObject() ? gameObject()->name() : std::string("?"),
                 message);
}

// ---- controller -------------------------------------------------------------

const std::shared_ptr<AnimatorController>& Animator::controller() {
    EnsureController();
    return controller_;
}

// Loads the controller on first need, so parameters can be set before Awake has run. `loadTried_`
// limits a path to one attempt; otherwise each call would try a failing load again. A load also
// starts the default state and runs its enter hooks.
bool Animator::EnsureController() {
    if (!controller_ && !loadTried_ && !controllerPath_.empty()) {
        loadTried_ = true;
        controller_ = Resources::Load<AnimatorController>(controllerPath_);
        if (!controller_)
            WarnOnce("controller", "controller \"" + controllerPath_ + "\" cannot be loaded");
        ResetStateMachine();
    }
    return controller_ != nullptr;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    controllerPath_ = controller_ ? controller_->path() : std::string();
    // Stops EnsureController from loading by path after a controller, or none, was set by hand.
    loadTried_ = true;
    // Drops what was bound for the old controller's clips; ApplyPose binds anew.
    if (binder_) binder_->Clear();
    ResetStateMachine();
}

bool Animator::SetController(const std::string& path) {
    auto c = Resources::Load<AnimatorController>(path);
    if (!c) {
        Log::Warning("animator on \"{}\": controller \"{}\" cannot be loaded; it keeps none",
                     gameObject() ? gameObject()->name() : std::string("?"), path);
        SetController(std::shared_ptr<AnimatorController>());
        // The call above emptied the path, so it is put back afterwards. It is not retried,
        // because `loadTried_` is now set.
        controllerPath_ = path;
        return false;
    }
    SetController(std::move(c));
    return true;
}

// Starts over from the default state with default parameters. Exit hooks of the state left behind
// are not run. `params_` and `behaviours_` are filled in the controller's order, because the rest
// of the code indexes them with its parameter and state numbers.
void Animator::ResetStateMachine() {
    // Raised first, so a hook or event loop further up the call stack sees the change and stops.
    ++serial_;
    params_.clear();
    triggers_.clear();
    current_ = {};
    next_ = {};
    behaviours_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters())
        params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (const auto& st : controller_->states()) {
        std::vector<std::unique_ptr<StateBehaviour>> list;
        for (const auto& entry : st.behaviours) {
            auto b = StateBehaviourRegistry::Create(entry.type);
            if (!b) continue;
            ReadContext quiet;  // checked when the controller loaded
            quiet.file = controller_->path();
            detail::ReadVisited(entry.fields, quiet, [&](FieldVisitor& v) { b->Visit(v); });
            list.push_back(std::move(b));
        }
        // Pushed even when empty, so that the index of a list stays the index of its state.
        behaviours_.push_back(std::move(list));
    }
    if (controller_->defaultState() >= 0) StartState(controller_->defaultState(), 0.0f);
}

void Animator::Rebind() {
    if (binder_) binder_->Clear();
}

// ---- parameters -------------------------------------------------------------

int Animator::Param(const std::string& name, ParameterType type, const char* what) {
    // Gives the index into `params_`, or -1 after one warning; setters then do nothing and getters
    // answer 0 or false. Types must match exactly: SetFloat on an int parameter is refused, not
    // converted.
    if (!EnsureController()) return -1;
    const int p = controller_->FindParameter(name);
    if (p < 0) {
        WarnOnce("param:" + name,
                 "parameter \"" + name + "\" does not exist in \"" + controller_->path() + "\"");
        return -1;
    }
    if (controller_->parameters()[p].type != type) {
        WarnOnce("type:" + name, "parameter \"" + name + "\" is not a " + what);
        return -1;
    }
    return p;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (int p = Param(name, ParameterType::Float, "float"); p >= 0) params_[p].f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (int p = Param(name, ParameterType::Int, "int"); p >= 0) params_[p].i = value;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int p = Param(name, ParameterType::Bool, "bool"); p >= 0) params_[p].b = value;
}
// A trigger is stored as a bool that stays set until Fire uses it up or ResetTrigger clears it.
void Animator::SetTrigger(const std::string& name) {
    if (int p = Param(name, ParameterType::Trigger, "trigger"); p >= 0) params_[p].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int p = Param(name, ParameterType::Trigger, "trigger"); p >= 0) params_[p].b = false;
}
float Animator::GetFloat(const std::string& name) {
    const int p = Param(name, ParameterType::Float, "float");
    return p >= 0 ? params_[p].f : 0.0f;
}
int Animator::GetInteger(const std::string& name) {
    const int p = Param(name, ParameterType::Int, "int");
    return p >= 0 ? params_[p].i : 0;
}
bool Animator::GetBool(const std::string& name) {
    // Looked up directly first, because Param would refuse a trigger asked for as a bool.
    int p = controller_ ? controller_->FindParameter(name) : -1;
    // A trigger reads as set until consumed.
    if (p >= 0 && controller_->parameters()[p].type == ParameterType::Trigger) return params_[p].b;
    p = Param(name, ParameterType::Bool, "bool");
    return p >= 0 ? params_[p].b : false;
}
bool Animator::HasParameter(const std::string& name) {
    return EnsureController() && controller_->FindParameter(name) >= 0;
}

// ---- states -----------------------------------------------------------------

std::string Animator::currentStateName() const {
    if (!controller_ || current_.state < 0) return {};
    return controller_->states()[current_.state].name;
}

std::string Animator::nextStateName() const {
    if (!controller_ || next_.state < 0) return {};
    return controller_->states()[next_.state].name;
}

// Keeps growing past 1: 2.25 on a looping state is a quarter into the third pass.
float Animator::normalizedTime() const {
    return current_.state >= 0 ? current_.time : 0.0f;
}

float Animator::currentLength() const {
    return current_.state >= 0 ? StateLength(current_.state) : 0.0f;
}

// Fills `out` with the clips a state plays now and answers how many: none for an empty state, one
// for a plain clip or a blend at or beyond its ends, else the two neighbours with weights adding
// up to 1. The blend list has to be in rising threshold order.
int Animator::Motions(int state, Motion out[2]) const {
    const AnimatorState& st = controller_->states()[state];
    if (st.clip) {
        out[0] = {st.clip.get(), 1.0f};
        return 1;
    }
    const auto& blend = st.blend;
    if (blend.empty()) return 0;
    const float v = st.blendParameter >= 0 ? params_[st.blendParameter].f : blend.front().threshold;
    if (blend.size() == 1 || v <= blend.front().threshold) {
        out[0] = {blend.front().clip.get(), 1.0f};
        return 1;
    }
    if (v >= blend.back().threshold) {
        out[0] = {blend.back().clip.get(), 1.0f};
        return 1;
    }
    // Finds the pair around v. With thresholds 0, 1 and 3 and v = 2, i stops at 1, the span is 2
    // and w is 0.5, so the last two clips get half each. If two thresholds coincide, the second
    // clip takes all the weight.
    size_t i = 0;
    while (i + 2 < blend.size() && v >= blend[i + 1].threshold)
        ++i;
    const float span = blend[i + 1].threshold - blend[i].threshold;
    const float w = span > 0.0f ? (v - blend[i].threshold) / span : 1.0f;
    out[0] = {blend[i].clip.get(), 1.0f - w};
    out[1] = {blend[i + 1].clip.get(), w};
    return 2;
}

// The length of a blend is the weighted mean: clips of 1 s and 2 s at half each last 1.5 s. Both
// clips run on the same normalised time, so their passes stay aligned.
float Animator::StateLength(int state) const {
    Motion m[2];
    const int n = Motions(state, m);
    if (n == 0) return 1.0f;  // an empty state lasts a second
    float length = 0.0f;
    for (int i = 0; i < n; ++i)
        length += m[i].weight * m[i].clip->length();
    // Advance divides by this, so it must not reach 0.
    return std::max(length, 1e-3f);
}

float Animator::StateSpeed(int state) const {
    const AnimatorState& st = controller_->states()[state];
    float s = st.speed;
    if (st.speedParameter >= 0) s *= params_[st.speedParameter].f;
    return s;
}

AnimatorStateInfo Animator::Info(int state, float time) const {
    const AnimatorState& st = controller_->states()[state];
    return AnimatorStateInfo{st.name, state, time, StateLength(state), st.speed};
}

void Animator::RunHooks(int state, float time, Hook hook) {
    if (state < 0 || state >= static_cast<int>(behaviours_.size())) return;
    // A hook may play another state or swap the controller: stop at once when it does.
    Ref<Animator> self(this);
    const uint64_t serial = serial_;
    for (size_t i = 0; i < behaviours_[state].size(); ++i) {
        StateBehaviour& b = *behaviours_[state][i];
        // Built anew for each behaviour, since an earlier hook may have changed a parameter that
        // the state's length depends on.
        const AnimatorStateInfo info = Info(state, time);
        if (hook == Hook::Enter)
            b.OnStateEnter(*this, info);
        else if (hook == Hook::Update)
            b.OnStateUpdate(*this, info);
        else
            b.OnStateExit(*this, info);
        // The caller is not told about the stop, so one with more work to do has to compare the
        // serial itself.
        if (!self || serial_ != serial) return;
    }
}

// Cuts straight to a state and drops any blend. All fields are set before the enter hooks run, so
// a hook sees the new state and may itself play another. The `true` marks the playback as fresh,
// which lets an event exactly at the start time fire.
void Animator::StartState(int state, float normalizedTime) {
    ++serial_;
    current_ = {state, std::max(normalizedTime, 0.0f), true};
    next_ = {};
    blendElapsed_ = blendDuration_ = 0.0f;
    RunHooks(state, current_.time, Hook::Enter);
}

bool Animator::Play(const std::string& state, float normalizedTime) {
    if (!EnsureController()) return false;
    const int s = controller_->FindState(state);
    if (s < 0) {
        WarnOnce("state:" + state,
                 "state \"" + state + "\" does not exist in \"" + controller_->path() + "\"");
        return false;
    }
    // During a blend both states have been entered, so both get their exit hooks. Playing the
    // state already current restarts it.
    if (next_.state >= 0) RunHooks(next_.state, next_.time, Hook::Exit);
    if (current_.state >= 0) RunHooks(current_.state, current_.time, Hook::Exit);
    StartState(s, normalizedTime);
    return true;
}

bool Animator::CrossFade(const std::string& state, float seconds, float normalizedTime) {
    if (seconds <= 0.0f) return Play(state, normalizedTime);
    if (!EnsureController()) return false;
    const int s = controller_->FindState(state);
    if (s < 0) {
        WarnOnce("state:" + state,
                 "state \"" + state + "\" does not exist in \"" + controller_->path() + "\"");
        return false;
    }
    if (next_.state >= 0) {
        // A blend under way completes at once; the new one starts from there.
        RunHooks(current_.state, current_.time, Hook::Exit);
        current_ = next_;
        next_ = {};
    }
    // With no state to fade from, the new one starts at full weight.
    if (current_.state < 0) {
        StartState(s, normalizedTime);
        return true;
    }
    BeginTransition(s, seconds, normalizedTime);
    return true;
}

void Animator::BeginTransition(int destination, float duration, float offset) {
    if (duration <= 0.0f) {
        RunHooks(current_.state, current_.time, Hook::Exit);
        StartState(destination, offset);
        return;
    }
    // The old state stays current and keeps advancing during the blend. The new state's enter
    // hooks run now, the old one's exit hooks only when Step sees the blend complete. `offset` is
    // in normalised time.
    ++serial_;
    next_ = {destination, offset, true};
    blendElapsed_ = 0.0f;
    blendDuration_ = duration;
    RunHooks(destination, offset, Hook::Enter);
}

// ---- stepping ---------------------------------------------------------------

bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    // Fires events in the range after `from` up to and including `to`, in normalised time. One
    // exactly at `from` already fired in the step before, except in a fresh state, where
    // `includeFrom` lets it through. False means the animator is gone or changed state, and the
    // caller must stop.
    const auto& events = clip.events();
    if (events.empty() || to < from) return true;
    const float length = clip.length();
    // Collected first: a handler may add or remove events of this shared clip. Copied
    // into reused events, whose strings keep their capacity from step to step.
    auto dueList = ScratchLists<AnimationEvent>::Shared().Take(true);
    std::vector<AnimationEvent>& due = *dueList;
    size_t dueCount = 0;
    auto collect = [&](float lo, float hi, bool inclusive) {
        for (const auto& e : events) {
            const float t = e.time / length;
            // Events are sorted by time, so nothing later can be due.
            if (t > hi) break;
            if (t <= lo && !(inclusive && t >= lo)) continue;
            // The borrowed list may still hold events from earlier use, so `dueCount`, not its
            // size, tells how many are due.
            if (dueCount == due.size())
                due.push_back(e);
            else
                due[dueCount] = e;
            ++dueCount;
        }
    };
    if (!clip.loop()) {
        // A clip that does not loop has nothing left past its end.
        if (from <= 1.0f) collect(from, std::min(to, 1.0f), includeFrom);
    } else {
        const int first = static_cast<int>(std::floor(from));
        const int last = std::min(static_cast<int>(std::floor(to)), first + kMaxLoopsPerStep);
        // Visits each pass touched by the step, shifted to that pass. From 0.9 to 1.2, pass 0
        // covers 0.9 onwards and pass 1 covers -0.1 to 0.2, so events at 0.95, 0 and 0.1 all fire,
        // in that order.
        for (int k = first; k <= last; ++k)
            collect(from - k, to - k, includeFrom && k == first);
    }
    if (dueCount == 0) return true;
    Ref<Animator> self(this);
    const uint64_t serial = serial_;
    for (size_t i = 0; i < dueCount; ++i) {
        const AnimationEvent& e = due[i];
        if (!clip.HasEvent(e.id)) continue;  // removed by an earlier handler
        GameObject* g = gameObject();
        if (!g) return false;
        if (g->SendMessage(e.function, e.parameter) == 0)
            WarnOnce("event:" + e.function, "animation event \"" + e.function + "\" of clip \"" +
                                                clip.name() + "\" has no receiver");
        if (!self || serial_ != serial) return false;
    }
    return true;
}

bool Animator::Advance(Playback& p, float seconds) {
    // Seconds become passes: 0.1 s at speed 2 in a state of 0.5 s adds 0.4. Negative speeds count
    // as 0, so states do not play backwards.
    const float delta = seconds * std::max(StateSpeed(p.state), 0.0f) / StateLength(p.state);
    // Leaves `fresh` set, so a state that starts at speed 0 still fires its start events once it
    // moves.
    if (delta <= 0.0f) return true;
    const float from = p.time;
    const bool include = p.fresh;
    // Updated before the events fire, so their handlers see the new time.
    p.time += delta;
    p.fresh = false;
    Motion m[2];
    const int n = Motions(p.state, m);
    if (n == 0) return true;
    // A blend fires the events of its heavier clip only, so an event is not doubled.
    const AnimationClip* clip = n == 2 && m[1].weight > m[0].weight ? m[1].clip : m[0].clip;
    return FireEvents(*clip, from, p.time, include);
}

// Conditions are joined by "and"; an empty list holds. Triggers are tested through their bool, and
// clearing them is left to Fire, so a transition that fails another condition does not use them
// up.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        const ParameterType type = controller_->parameters()[c.parameter].type;
        const float x = type == ParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case ConditionMode::Less:
                ok = x < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = x == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = x != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const Playback& p, float before) const {
    Motion m[2];
    const bool loops = Motions(p.state, m) > 0 && m[0].clip->loop();
    // A looping state passes the exit point in every round, and only the step crossing it counts.
    // With exit time 0.75, going from 1.7 to 1.8 gives k = 1 and 1.75 > 1.7, so it holds; from 1.8
    // to 1.9 it does not. Otherwise the test below stays true once the time is reached.
    if (t.exitTime < 1.0f && loops) {
        // Every pass: the latest pass point at or before now must lie after `before`.
        const float k = std::floor(p.time - t.exitTime);
        return k >= 0.0f && k + t.exitTime > before;
    }
    return p.time >= t.exitTime;
}

void Animator::Fire(const AnimatorTransition& t, int /*from*/) {
    // Triggers are cleared before the transition begins, so one set again by an enter or exit hook
    // is kept for later.
    for (const auto& c : t.conditions)
        if (controller_->parameters()[c.parameter].type == ParameterType::Trigger)
            params_[c.parameter].b = false;
    const int destination =
        t.destination == AnimatorTransition::kExit ? controller_->defaultState() : t.destination;
    BeginTransition(destination, t.duration, t.offset);
}

// Takes at most one transition per step. Those from any state go first, then the current state's
// own, each in list order, so order is priority.
bool Animator::TryTransitions(float before) {
    for (const auto& t : controller_->anyStateTransitions()) {
        // Without this, a condition that stays true would restart the same state on every step.
        if (t.destination == current_.state && !t.canTransitionToSelf) continue;
        if (!ConditionsHold(t) || (t.hasExitTime && !ExitTimeReached(t, current_, before)))
            continue;
        Fire(t, -1);
        return true;
    }
    for (const auto& t : controller_->states()[current_.state].transitions) {
        if (!ConditionsHold(t) || (t.hasExitTime && !ExitTimeReached(t, current_, before)))
            continue;
        Fire(t, current_.state);
        return true;
    }
    return false;
}

void Animator::Step(float seconds) {
    if (!EnsureController() || current_.state < 0) return;
    // No events, hooks, transitions or pose while frozen.
    if (speed_ <= 0.0f || seconds <= 0.0f) return;  // frozen
    const float d = seconds * speed_;
    Ref<Animator> self(this);
    const uint64_t serial = serial_;
    // For a fresh state the mark lies just before its start, so an exit point exactly at the start
    // time counts as crossed.
    const float before = current_.fresh ? current_.time - 1e-6f : current_.time;
    // An event handler changed the state or removed the animator, so the rest of this step no
    // longer applies.
    if (!Advance(current_, d)) return;
    if (next_.state >= 0) {
        if (!Advance(next_, d)) return;
        blendElapsed_ += d;
    }
    RunHooks(current_.state, current_.time, Hook::Update);
    if (!self || serial_ != serial) return;
    if (next_.state >= 0) {
        RunHooks(next_.state, next_.time, Hook::Update);
        if (!self || serial_ != serial) return;
    }
    if (next_.state >= 0) {
        // Transitions are not tried while a blend runs; the new state becomes current first and is
        // tested from the next step on. The old one is kept in `finished_` for the coming pose.
        if (blendElapsed_ >= blendDuration_) {
            RunHooks(current_.state, current_.time, Hook::Exit);
            if (!self || serial_ != serial) return;
            finished_ = current_;
            current_ = next_;
            next_ = {};
            ++serial_;
        }
    } else {
        TryTransitions(before);
        // Only existence is checked here, not the serial: a transition that fired raises it, and
        // the pose must still be applied in this step.
        if (!self) return;
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    if (!gameObject() || current_.state < 0) return;
    if (!binder_) binder_ = std::make_unique<PoseBinder>(*gameObject());
    if (binder_->needsRebind()) binder_->Clear();
    binder_->BeginFrame();
    // Share of the next state: 0.05 s into a blend of 0.2 s gives it 0.25 and leaves the current
    // state 0.75. The lower bound guards against division by zero.
    const float wNext =
        next_.state >= 0 ? std::clamp(blendElapsed_ / std::max(blendDuration_, 1e-6f), 0.0f, 1.0f)
                         : 0.0f;
    auto add = [&](const Playback& p, float weight) {
        Motion m[2];
        const int n = Motions(p.state, m);
        for (int i = 0; i < n; ++i) {
            const AnimationClip& clip = *m[i].clip;
            // Looping clips wrap: 2.25 passes of a 0.8 s clip sample it at 0.2 s. Others hold
            // their last pose.
            const float local = clip.loop() ? (p.time - std::floor(p.time)) * clip.length()
                                            : std::min(p.time, 1.0f) * clip.length();
            binder_->Add(clip, local, weight * m[i].weight);
        }
    };
    add(current_, 1.0f - wNext);
    if (next_.state >= 0) add(next_, wNext);
    // A state that has just blended out leaves what only it drove at rest.
    if (finished_.state >= 0) add(finished_, 0.0f);
    // Cleared so the zero-weight entry goes into one pose only.
    finished_ = {};
    binder_->Apply();
}

}  // namespace engine
