/*
 * Runs tweens and sequence timelines kept in pooled slots, which handles reach by manager serial,
 * index and generation. Update walks active_ and moves top-level tweens, either by the short path
 * in StepInFirstLoop or through Advance, Begin, Goto and Apply. For a sequence Apply goes on to
 * Timeline, whose GotoChild leads back into Goto for the children. Getters, setters, curves and
 * callbacks may kill tweens, even the running one, so Live is checked again after them. BeginFrame
 * has to raise frame_ between Updates, because a tween is not moved in the frame it was made in.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {
namespace {

std::vector<TweenManager*>& LiveManagers() {
    static std::vector<TweenManager*> live;
    return live;
}

// Counts from 1, so the manager number 0 in a default-made handle matches no manager.
uint32_t NextSerial() {
    static uint32_t serial = 0;
    return ++serial;
}

// One bit per callback, by enum position: Start is 1, Update 2, StepComplete 4, Complete 8 and
// Kill 16. Testing Hot::callbacks tells whether there is something to call without touching the
// Cold part.
constexpr uint8_t Bit(int callback) {
    return static_cast<uint8_t>(1u << callback);
}

// a * (1 - e) + b * e lands exactly on both ends, unlike a + (b - a) * e. Only the
// lanes the kind uses are mixed (a float tween is most of a busy frame); inlined, since
// a call returning four floats costs more than the mixing.
[[gnu::always_inline]] inline Vector4 Mix(TweenValueKind kind, const Vector4& a, const Vector4& b,
                                          float e) {
    const float f = 1.0f - e;
    switch (kind) {
        case TweenValueKind::Float:
        case TweenValueKind::Int:
            return {a.x * f + b.x * e, 0.0f, 0.0f, 0.0f};
        case TweenValueKind::Vector2:
            return {a.x * f + b.x * e, a.y * f + b.y * e, 0.0f, 0.0f};
        case TweenValueKind::Vector3:
            return {a.x * f + b.x * e, a.y * f + b.y * e, a.z * f + b.z * e, 0.0f};
        default:
            return {a.x * f + b.x * e, a.y * f + b.y * e, a.z * f + b.z * e, a.w * f + b.w * e};
    }
}

}  // namespace

TweenManager::TweenManager() : serial_(NextSerial()) {
    LiveManagers().push_back(this);
}

TweenManager::~TweenManager() {
    std::erase(LiveManagers(), this);
}

// The manager constructed last among those still alive, or null when there is none. Destroying it
// makes the one before it current again.
TweenManager* TweenManager::Current() {
    auto& live = LiveManagers();
    return live.empty() ? nullptr : live.back();
}

TweenManager* TweenManager::BySerial(uint32_t serial) {
    for (TweenManager* m : LiveManagers())
        if (m->serial_ == serial) return m;
    return nullptr;
}

// Null unless the serial, the index and the generation all fit, so a handle to an ended tween does
// not reach whatever uses the slot next.
TweenManager::Hot* TweenManager::Resolve(const TweenHandle& h) {
    return h.manager_ == serial_ && Live(h.index_, h.generation_) ? &H(h.index_) : nullptr;
}

const TweenManager::Hot* TweenManager::Resolve(const TweenHandle& h) const {
    return h.manager_ == serial_ && Live(h.index_, h.generation_) ? &H(h.index_) : nullptr;
}

// ---- storage ---------------------------------------------------------------------

void TweenManager::Reserve(size_t slots) {
    while (Capacity() < slots) {
        const uint32_t base = static_cast<uint32_t>(blocks_.size()) * kBlock;
        blocks_.push_back(std::make_unique<Block>());
        // Lowest slots first out, so a fresh pool is walked in memory order.
        std::vector<uint32_t> fresh;
        fresh.reserve(kBlock + free_.size());
        for (uint32_t k = kBlock; k-- > 0;)
            fresh.push_back(base + k);
        // Allocate takes from the back, so the older, lower slots go behind the new ones. If a
        // block held 4 slots, two rounds would leave 7 6 5 4 3 2 1 0, and slot 0 would be handed
        // out first.
        fresh.insert(fresh.end(), free_.begin(), free_.end());
        free_.swap(fresh);
    }
}

uint32_t TweenManager::Allocate() {
    if (free_.empty()) {
        const uint32_t base = static_cast<uint32_t>(blocks_.size()) * kBlock;
        blocks_.push_back(std::make_unique<Block>());
        free_.reserve(free_.size() + kBlock);
        for (uint32_t k = kBlock; k-- > 0;)
            free_.push_back(base + k);
    }
    const uint32_t i = free_.back();
    free_.pop_back();
    return i;
}

void TweenManager::Release(uint32_t i) {
    // Callers further up the stack may still hold a reference into this slot, or be running a
    // callback stored in it. The contents therefore stay as they are until FlushFrees, and only
    // the index is noted here.
    if (depth_ > 0) {
        pendingFree_.push_back(i);
        return;
    }
    // The generation outlives the reset. Were it to start over, an old handle could match the next
    // tween placed in this slot.
    const uint32_t generation = H(i).generation;
    H(i) = Hot{};
    H(i).generation = generation;
    C(i) = Cold{};
    free_.push_back(i);
}

void TweenManager::FlushFrees() {
    // Resetting a slot runs destructors of captured state, which may call back in.
    ++depth_;
    // The raised depth_ sends a kill made by one of these destructors to pendingFree_ instead of
    // resetting a slot in the middle of the loop. The lists are checked again each round until
    // such late arrivals are gone too.
    while (!pendingFree_.empty() || !graveyard_.empty() || !curveGraveyard_.empty()) {
        // The lists go back empty but with their storage, so the next kill needs no heap.
        std::vector<uint32_t> frees = std::move(freesSpare_);
        frees.swap(pendingFree_);
        std::vector<std::function<void()>> dead = std::move(graveyardSpare_);
        dead.swap(graveyard_);
        std::vector<std::function<float(float)>> deadCurves = std::move(curveGraveyardSpare_);
        deadCurves.swap(curveGraveyard_);
        for (uint32_t i : frees) {
            const uint32_t generation = H(i).generation;
            H(i) = Hot{};
            H(i).generation = generation;
            C(i) = Cold{};
            free_.push_back(i);
        }
        frees.clear();
        dead.clear();
        deadCurves.clear();
        freesSpare_ = std::move(frees);
        graveyardSpare_ = std::move(dead);
        curveGraveyardSpare_ = std::move(deadCurves);
    }
    --depth_;
}

// ---- creation --------------------------------------------------------------------

Tween TweenManager::Create(TweenValueKind kind, Getter get, Setter set, const Vector4& end,
                           float duration) {
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        Log::Warning("tween: duration {} is not a length of time; 0 is used", duration);
        duration = 0.0f;
    }
    const uint32_t i = Allocate();
    Hot& h = H(i);
    h.alive = true;
    h.kind = kind;
    h.set = std::move(set);
    h.end = end;
    h.duration = duration;
    h.createdFrame = frame_;
    // The getter is needed only once, in Begin, so it lives in the Cold part, while the setter
    // runs on each step and sits in Hot.
    C(i).get = std::move(get);
    active_.push_back({i, h.generation});
    return Tween(serial_, i, h.generation);
}

Sequence TweenManager::CreateSequence() {
    const uint32_t i = Allocate();
    Hot& h = H(i);
    h.alive = true;
    h.isSequence = true;
    // Linear lets the children run at the times they were given. Another ease set on the sequence
    // bends its whole timeline, since Apply eases the position before handing it to Timeline.
    h.ease = Ease::Linear;
    h.createdFrame = frame_;
    C(i).sequence = std::make_unique<SequenceData>();
    active_.push_back({i, h.generation});
    return Sequence(serial_, i, h.generation);
}

// ---- the frame -------------------------------------------------------------------

void TweenManager::BeginFrame() {
    ++frame_;
}

[[gnu::always_inline]] inline bool TweenManager::StepInFirstLoop(Hot& h, float dt) {
    // Most running tweens are plain values in their first loop with no callbacks: they
    // move here in a straight line of code, the same arithmetic as Goto and Apply, and
    // everything else (delays, loops, ends, sequences, callbacks) takes the general way.
    if (!h.started || h.isSequence || h.callbacks != 0 || h.delayLeft > 0.0f ||
        h.ease == Ease::Custom || h.kind == TweenValueKind::Rotation ||
        h.loopType == LoopType::Incremental || !(dt > 0.0f) || h.loops == 0)
        return false;
    // Nothing in h is written until the step is known to stay inside the first loop. A false
    // return thus leaves the tween untouched for Advance, which adds the same dt itself. Reaching
    // the duration exactly also returns false, so that Goto handles the end.
    const double elapsed = h.elapsed + dt;
    if (!(elapsed < h.duration)) return false;
    h.elapsed = elapsed;
    h.completedLoops = 0;
    h.complete = false;
    const float e = EaseValue(h.ease, static_cast<float>(elapsed) / h.duration, h.p1, h.p2);
    // The setter may kill this tween, so nothing of h is used after it. Yoyo needs no case here
    // because its first loop runs forward.
    if (h.set) h.set(Mix(h.kind, h.start, h.end, e));
    return true;
}

void TweenManager::Update(float gameDelta, float realDelta) {
    Busy busy(*this);
    // One walk advances the tweens and keeps the live entries, so each tween's memory is
    // read once a frame. A callback that clears the manager ends the keeping.
    const uint64_t clears = clears_;
    // Tweens appended by callbacks lie at n and beyond, and are not moved in this walk. Kept
    // entries are written back at w, which never passes k, so an entry is read before its place
    // can be overwritten.
    const size_t n = active_.size();
    size_t w = 0;
    for (size_t k = 0; k < n && clears == clears_; ++k) {
        const Entry e = active_[k];
        if (!Live(e.index, e.generation)) continue;
        Hot& h = H(e.index);
        // Once a tween has joined a sequence its entry is dropped from active_ here. From then on
        // the sequence moves it, and moving it here as well would count its time twice.
        if (h.parent != kNone) continue;
        // A tween made since the last BeginFrame waits for the next frame, so its first step does
        // not include time from before it existed.
        if (!h.paused && h.createdFrame != frame_) {
            if (TargetGone(h)) {
                KillNow(e.index, false);
                continue;
            }
            const float dt = h.realTime ? realDelta : gameDelta;
            if (!StepInFirstLoop(h, dt)) Advance(e.index, dt);
        }
        if (clears == clears_ && Live(e.index, e.generation) && h.parent == kNone) active_[w++] = e;
    }
    // Clear emptied active_, so the entries kept so far are gone. Whatever the list holds now was
    // added after the clear, and the loop below collects it from index 0.
    if (clears != clears_) w = 0;
    // Made during the walk (by callbacks), or all of them after a clear; a tween killed
    // after its entry was kept is dropped next frame.
    for (size_t k = clears == clears_ ? n : 0; k < active_.size(); ++k) {
        const Entry e = active_[k];
        if (Live(e.index, e.generation) && H(e.index).parent == kNone) active_[w++] = e;
    }
    active_.resize(w);
}

void TweenManager::Advance(uint32_t i, float dt) {
    if (!(dt > 0.0f)) return;
    Hot& h = H(i);
    if (h.delayLeft > 0.0f) {
        h.delayLeft -= dt;
        if (h.delayLeft > 0.0f) return;
        // The part of the step left over after the delay goes to the tween: with 0.5 s of delay
        // left and a step of 0.75 s, it starts 0.25 s in.
        dt = -h.delayLeft;
        h.delayLeft = 0.0f;
    }
    if (!h.started && !Begin(i)) return;
    Goto(i, h.elapsed + dt, false);
}

// Prepares the first step: reads the start value, turns a relative end into an absolute one and
// runs onStart. False means the getter or the callback killed the tween, and the caller must stop.
// Setting started first keeps a Complete call made from inside onStart from beginning the tween a
// second time.
bool TweenManager::Begin(uint32_t i) {
    Hot& h = H(i);
    const uint32_t gen = h.generation;
    h.started = true;
    h.delayLeft = 0.0f;
    // With a length of zero, Goto and CompleteNow would divide by zero to find the loop. As a
    // single loop it has a full length of 0 and finishes on its first step.
    if (h.loops < 0 && h.duration <= 0.0f) h.loops = 1;  // endless loops of nothing
    if (h.isSequence) {
        SequenceData& sd = *C(i).sequence;
        sd.lastLocal = 0.0f;
        sd.lastLoop = 0;
        sd.fireAtStart = true;
    } else {
        // A value given through From is already in start and must not be overwritten by the
        // current one.
        if (!h.fromSet && C(i).get) {
            h.start = C(i).get();
            if (!Live(i, gen)) return false;
        }
        if (h.relative) {
            if (h.kind == TweenValueKind::Rotation) {
                const Quaternion q =
                    TweenValue<Quaternion>::Unpack(h.start) * TweenValue<Quaternion>::Unpack(h.end);
                h.end = TweenValue<Quaternion>::Pack(glm::normalize(q));
            } else {
                h.end = h.start + h.end;
            }
            // The end is absolute from here on: a start of 2 with a relative end of 3 has become
            // 5. Clearing the flag keeps the offset from being added again.
            h.relative = false;
        }
    }
    return Fire(i, gen, &Cold::onStart, Bit(static_cast<int>(TweenHandle::Callback::Start)));
}

double TweenManager::FullLength(const Hot& h) const {
    if (h.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(h.duration) * h.loops;
}

float TweenManager::Evaluate(uint32_t i, float x) const {
    const Hot& h = H(i);
    if (h.ease != Ease::Custom) return EaseValue(h.ease, x, h.p1, h.p2);
    // Written as a negated test so that NaN also gives 0 and is not passed to the curve. A missing
    // curve acts as a linear one.
    if (!(x > 0.0f)) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    const auto& curve = C(i).curve;
    return curve ? curve(x) : x;
}

// Returns whether the tween survived its own callback. On false the caller has to return at once
// without touching the tween's state.
bool TweenManager::Fire(uint32_t i, uint32_t gen, std::function<void()> Cold::*which, uint8_t bit) {
    if (H(i).callbacks & bit) {
        const auto& fn = C(i).*which;
        if (fn) fn();
    }
    return Live(i, gen);
}

// Puts the tween at an absolute time, forwards or backwards, and fires what falls due unless
// silent. The order is value, onUpdate, onStepComplete, onComplete, then the kill. With a duration
// of 2 and 3 loops, 5 s is loop 2 at fraction 0.5, while 6 s is the end: loop 2 at fraction 1, not
// loop 3 at 0, so the value rests on the end of the last loop.
void TweenManager::Goto(uint32_t i, double elapsed, bool silent) {
    Hot& h = H(i);
    const uint32_t gen = h.generation;
    const double full = FullLength(h);
    if (elapsed < 0.0) elapsed = 0.0;
    const bool finished = elapsed >= full;
    if (finished) elapsed = full;
    h.elapsed = elapsed;

    int32_t loop = 0;
    float fraction = 1.0f;
    if (finished) {
        loop = std::max(h.loops, 1) - 1;
    } else if (elapsed < h.duration) {
        // The first loop, the common case: no floor (a slow call without SSE4.1).
        fraction = static_cast<float>(elapsed) / h.duration;
    } else {
        const double q = elapsed / h.duration;  // duration > 0 here: finite or endless loops
        const double whole = std::floor(q);
        // Capped below the largest int32_t, since converting a larger double would be undefined
        // for an endless tween with a tiny duration.
        loop = static_cast<int32_t>(std::min(whole, 2.0e9));
        fraction = static_cast<float>(q - whole);
    }
    Apply(i, loop, fraction, silent);
    if (!Live(i, gen)) return;
    using CB = TweenHandle::Callback;
    if (!silent && !Fire(i, gen, &Cold::onUpdate, Bit(static_cast<int>(CB::Update)))) return;

    const int32_t done = finished ? std::max(h.loops, 1) : loop;
    // Fires once per step, even when a long step passes several loop ends. Moving back lowers the
    // count, so those loop ends are reported again when a sequence replays this child.
    if (done > h.completedLoops) {
        h.completedLoops = done;
        if (!silent &&
            !Fire(i, gen, &Cold::onStepComplete, Bit(static_cast<int>(CB::StepComplete))))
            return;
    } else {
        h.completedLoops = done;
    }
    if (!finished) {
        h.complete = false;
        return;
    }
    if (!h.complete) {
        h.complete = true;
        if (!silent && !Fire(i, gen, &Cold::onComplete, Bit(static_cast<int>(CB::Complete))))
            return;
    }
    // A child stays alive after its end, because its sequence may loop or run backwards and need
    // it again. It goes when the sequence is killed.
    if (h.parent == kNone) KillNow(i, true);
}

void TweenManager::Apply(uint32_t i, int32_t loop, float fraction, bool silent) {
    Hot& h = H(i);
    const bool forward = !(h.loopType == LoopType::Yoyo && (loop & 1));
    // The mirroring comes before the easing, so a Yoyo loop retraces the same curve: loop 1 at
    // fraction 0.25 has the value that loop 0 had at 0.75.
    const float x = forward ? fraction : 1.0f - fraction;
    const float e = Evaluate(i, x);
    if (!Live(i, h.generation)) return;  // a custom curve may kill

    if (!h.isSequence) {
        Vector4 v;
        if (h.kind == TweenValueKind::Rotation) {
            const Quaternion a = TweenValue<Quaternion>::Unpack(h.start);
            const Quaternion b = TweenValue<Quaternion>::Unpack(h.end);
            v = e <= 0.0f   ? h.start
                : e >= 1.0f ? h.end
                            : TweenValue<Quaternion>::Pack(glm::normalize(glm::slerp(a, b, e)));
        } else if (h.loopType == LoopType::Incremental) {
            v = h.start + (h.end - h.start) * (static_cast<float>(loop) + e);
        } else {
            v = Mix(h.kind, h.start, h.end, e);
        }
        if (h.set) h.set(v);
        return;
    }

    SequenceData& sd = *C(i).sequence;
    const uint32_t gen = h.generation;
    const float d = h.duration;
    // An ease that overshoots would point outside the timeline, so a sequence holds at its ends
    // instead.
    const float local = std::clamp(e, 0.0f, 1.0f) * d;
    if (loop == sd.lastLoop) {
        Timeline(i, sd.lastLocal, local, sd.fireAtStart, silent);
    } else {
        // On a loop change the old pass first runs to its edge, so callbacks and children near the
        // end are not lost. Yoyo then turns round there, not counting the edge again, as its
        // callbacks fired on arrival. The other loop types, Incremental included, rewind the
        // children and play from 0 with the start counted in.
        const bool wasForward = !(h.loopType == LoopType::Yoyo && (sd.lastLoop & 1));
        const float edge = wasForward ? d : 0.0f;
        Timeline(i, sd.lastLocal, edge, sd.fireAtStart, silent);
        if (!Live(i, gen)) return;
        if (h.loopType == LoopType::Yoyo) {
            Timeline(i, edge, local, false, silent);
        } else {
            Rewind(i);
            if (!Live(i, gen)) return;
            Timeline(i, 0.0f, local, true, silent);
        }
    }
    if (!Live(i, gen)) return;
    sd.lastLoop = loop;
    sd.lastLocal = local;
    // A silent jump back to the start (a parent rewinding) makes start callbacks due again.
    sd.fireAtStart = silent && local <= 0.0f;
}

// Moves the items from one local time to another. Items stay in the order they were added, not
// sorted by time, and are visited in reverse when going back. The list cannot grow meanwhile,
// since adding to a started sequence is refused, so references into it stay valid.
void TweenManager::Timeline(uint32_t seq, float from, float to, bool inclusiveFrom, bool silent) {
    const uint32_t gen = H(seq).generation;
    auto& items = C(seq).sequence->items;
    const bool forward = to >= from;
    const size_t n = items.size();
    for (size_t k = 0; k < n; ++k) {
        SequenceItem& it = items[forward ? k : n - 1 - k];
        if (it.index == kNone) {
            const float p = it.start;
            // The starting point is left out and the end point counted, so adjoining steps fire a
            // callback once: one at 1.0 fires on the step 0.5 to 1.0 and not on 1.0 to 1.5. Only a
            // fresh pass includes its starting point, which is how a callback at 0 gets fired.
            const bool hit = forward ? (p > from || (inclusiveFrom && p == from)) && p <= to
                                     : p < from && p >= to;
            if (hit && !silent && it.callback) it.callback();
        } else if (Live(it.index, it.generation)) {
            const Hot& c = H(it.index);
            const float end = it.start + it.length;
            bool skip;
            if (forward)
                skip = to < it.start || (c.complete && from >= end);
            else
                skip = !c.started || from <= it.start || (from >= end && to >= end);
            // Clamping brings a child that was overrun in one step exactly to its end. For a child
            // at 1.0 with length 0.5, a step from 0.9 to 1.7 gives position 0.5, not 0.7.
            if (!skip)
                GotoChild(it.index,
                          std::clamp(static_cast<double>(to) - it.start, 0.0,
                                     static_cast<double>(it.length)),
                          silent);
        }
        if (!Live(seq, gen)) return;
    }
}

void TweenManager::Rewind(uint32_t seq) {
    const uint32_t gen = H(seq).generation;
    auto& items = C(seq).sequence->items;
    // Goes from last to first, so when two children drive the same property, the start value of
    // the earlier one is applied last and remains. The jump is silent: setters run, but callbacks
    // do not.
    for (size_t k = items.size(); k-- > 0;) {
        const SequenceItem& it = items[k];
        if (it.index != kNone && Live(it.index, it.generation) && H(it.index).started)
            GotoChild(it.index, 0.0, true);
        if (!Live(seq, gen)) return;
    }
}

void TweenManager::GotoChild(uint32_t child, double position, bool silent) {
    Hot& c = H(child);
    if (TargetGone(c)) {
        KillNow(child, false);
        return;
    }
    if (!c.started) {
        // A child begins only when its own delay is over, so its start value is read after earlier
        // children have moved the target. Once it has started, a position inside the delay gives a
        // negative time, which Goto raises to 0.
        if (position < C(child).delay) return;
        if (!Begin(child)) return;
    }
    Goto(child, position - C(child).delay, silent);
}

// ---- kills and completion ----------------------------------------------------------

void TweenManager::CompleteNow(uint32_t i) {
    Hot& h = H(i);
    const uint32_t gen = h.generation;
    if (TargetGone(h)) {
        KillNow(i, false);
        return;
    }
    // Has to come before the look at loops, because Begin may turn an endless tween of zero length
    // into a single loop.
    if (!h.started && !Begin(i)) return;
    if (h.loops >= 0) {
        Goto(i, FullLength(h), false);
        return;
    }
    // Endless: the value at the end of the loop it is in.
    const double loop = std::floor(h.elapsed / h.duration);
    // At 5 s with a duration of 2 the tween is in loop 2, which ends at 6 s. Apply gets fraction 1
    // of that loop, so a Yoyo tween caught in an odd loop finishes on its start value.
    h.elapsed = (loop + 1.0) * h.duration;
    Apply(i, static_cast<int32_t>(std::min(loop, 2.0e9)), 1.0f, false);
    using CB = TweenHandle::Callback;
    if (!Live(i, gen) || !Fire(i, gen, &Cold::onUpdate, Bit(static_cast<int>(CB::Update)))) return;
    h.complete = true;
    if (!Fire(i, gen, &Cold::onComplete, Bit(static_cast<int>(CB::Complete)))) return;
    KillNow(i, true);
}

void TweenManager::KillNow(uint32_t i, bool callbacks) {
    Hot& h = H(i);
    if (!h.alive) return;
    Busy busy(*this);
    // Handles must be dead before the children go and before onKill runs. A callback that kills
    // this tween again then finds nothing to do.
    h.alive = false;
    // Zero is skipped on wrap-around, since it is the generation a default-made handle carries.
    if (++h.generation == 0) h.generation = 1;
    if (h.isSequence)
        for (const SequenceItem& it : C(i).sequence->items)
            if (it.index != kNone && Live(it.index, it.generation)) KillNow(it.index, false);
    if (callbacks && (h.callbacks & Bit(static_cast<int>(TweenHandle::Callback::Kill)))) {
        // Moved out of the slot first, so the function runs from a local and not from storage that
        // is being given up.
        const std::function<void()> onKill = std::move(C(i).onKill);
        if (onKill) onKill();
    }
    Release(i);
}

void TweenManager::KillMatching(const std::function<bool(uint32_t)>& match, bool complete,
                                int& count) {
    Busy busy(*this);
    // The count is taken before the walk, so tweens created by completion or kill callbacks are
    // not matched themselves. Children are passed over, as they end with their sequence.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
        const Entry e = active_[k];
        if (!Live(e.index, e.generation) || H(e.index).parent != kNone || !match(e.index)) continue;
        ++count;
        if (complete) CompleteNow(e.index);
        if (Live(e.index, e.generation)) KillNow(e.index, true);
    }
}

int TweenManager::Kill(const TweenId& id, bool complete) {
    int count = 0;
    if (id.empty()) return 0;
    KillMatching([&](uint32_t i) { return H(i).hasId && C(i).id.Matches(id); }, complete, count);
    return count;
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    int count = 0;
    if (!target) return 0;
    KillMatching([&](uint32_t i) { return H(i).hasTarget && *H(i).target == target; }, complete,
                 count);
    return count;
}

void TweenManager::Clear() {
    Busy busy(*this);
    // Tells an Update further up the stack that its list was emptied under it, so it stops its
    // walk and drops the entries it had kept. No kill callbacks run here.
    ++clears_;
    for (const Entry& e : active_)
        if (Live(e.index, e.generation)) KillNow(e.index, false);
    active_.clear();
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    KillMatching([](uint32_t) { return true; }, complete, count);
    return count;
}

// Only top-level tweens are flagged. Timeline does not look at a child's paused flag, so pausing
// the sequence is what halts its children.
int TweenManager::Pause(const TweenId& id) {
    int count = 0;
    for (const Entry& e : active_)
        if (Live(e.index, e.generation) && H(e.index).parent == kNone && H(e.index).hasId &&
            C(e.index).id.Matches(id)) {
            H(e.index).paused = true;
            ++count;
        }
    return count;
}

int TweenManager::Play(const TweenId& id) {
    int count = 0;
    for (const Entry& e : active_)
        if (Live(e.index, e.generation) && H(e.index).parent == kNone && H(e.index).hasId &&
            C(e.index).id.Matches(id)) {
            H(e.index).paused = false;
            ++count;
        }
    return count;
}

int TweenManager::PauseAll() {
    int count = 0;
    for (const Entry& e : active_)
        if (Live(e.index, e.generation) && H(e.index).parent == kNone) {
            H(e.index).paused = true;
            ++count;
        }
    return count;
}

int TweenManager::PlayAll() {
    int count = 0;
    for (const Entry& e : active_)
        if (Live(e.index, e.generation) && H(e.index).parent == kNone) {
            H(e.index).paused = false;
            ++count;
        }
    return count;
}

// A tween running its onComplete is still live but already marked complete, so asking from inside
// that callback does not count the tween itself.
bool TweenManager::IsTweening(const TweenId& id) const {
    if (id.empty()) return false;
    for (const Entry& e : active_)
        if (Live(e.index, e.generation) && H(e.index).parent == kNone && H(e.index).hasId &&
            !H(e.index).complete && C(e.index).id.Matches(id))
            return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (const Entry& e : active_)
        if (Live(e.index, e.generation) && H(e.index).parent == kNone) ++count;
    return count;
}

// ---- sequences ---------------------------------------------------------------------

void TweenManager::AddToSequence(const TweenHandle& seqHandle, const TweenHandle& childHandle,
                                 float at, bool prepend, bool join) {
    Hot* s = Resolve(seqHandle);
    if (!s || !s->isSequence) return;
    Hot* c = Resolve(childHandle);
    if (!c) {
        Log::Warning("sequence: the tween to add is no longer active");
        return;
    }
    if (s->started) {
        Log::Warning("sequence: cannot be changed once it has started");
        return;
    }
    const uint32_t si = seqHandle.index_, ci = childHandle.index_;
    if (c == s || c->parent != kNone || c->started) {
        Log::Warning("sequence: a tween can join one sequence, before it starts, and not itself");
        return;
    }
    // Walks up through the sequences that contain this one. If A holds B, adding A to B finds A as
    // the parent of B and is refused; otherwise the two would drive each other without end.
    for (uint32_t p = s->parent; p != kNone; p = H(p).parent)
        if (p == ci) {
            Log::Warning("sequence: a sequence cannot contain a sequence it is part of");
            return;
        }
    // An endless child would have no finite length to place on the timeline.
    if (c->loops < 0) {
        Log::Warning("sequence: a tween with endless loops runs its loops once inside a sequence");
        c->loops = 1;
    }
    // The delay counts once and the loops multiply only the duration: delay 0.5, duration 1 and 2
    // loops take 2.5 s. Appended to a sequence of 2 s, the child starts at 2 and the sequence
    // grows to 4.5 s.
    const float length = C(ci).delay + c->duration * static_cast<float>(std::max(c->loops, 1));
    SequenceData& sd = *C(si).sequence;
    float start;
    if (prepend) {
        for (SequenceItem& it : sd.items)
            it.start += length;
        sd.lastJoinStart += length;
        s->duration += length;
        start = 0.0f;
    } else if (join) {
        start = sd.lastJoinStart;
    } else if (at >= 0.0f) {
        start = at;
    } else {
        start = s->duration;
    }
    SequenceItem item{start, length, ci, c->generation, {}};
    if (prepend)
        sd.items.insert(sd.items.begin(), std::move(item));
    else
        sd.items.push_back(std::move(item));
    // Only grows the sequence: a child of 2 s inserted at 1 leaves a 5 s timeline at 5 s.
    s->duration = std::max(s->duration, start + length);
    if (!prepend) sd.lastJoinStart = start;
    c->parent = si;
    // A paused tween becomes playing when it joins, since the sequence alone decides when it
    // moves.
    c->paused = false;
}

void TweenManager::AddInterval(const TweenHandle& seqHandle, float seconds, bool prepend) {
    Hot* s = Resolve(seqHandle);
    if (!s || !s->isSequence) return;
    if (s->started) {
        Log::Warning("sequence: cannot be changed once it has started");
        return;
    }
    // Zero, negative and NaN lengths are ignored.
    if (!(seconds > 0.0f)) return;
    if (prepend) {
        for (SequenceItem& it : C(seqHandle.index_).sequence->items)
            it.start += seconds;
        C(seqHandle.index_).sequence->lastJoinStart += seconds;
    }
    // An appended interval needs no item of its own, because the next append starts at the longer
    // duration. A prepended one has also moved the items later.
    s->duration += seconds;
}

void TweenManager::AddCallback(const TweenHandle& seqHandle, float at, std::function<void()> fn,
                               bool append) {
    Hot* s = Resolve(seqHandle);
    if (!s || !s->isSequence || !fn) return;
    if (s->started) {
        Log::Warning("sequence: cannot be changed once it has started");
        return;
    }
    const float start = append ? s->duration : std::max(0.0f, at);
    // A callback is an item without a tween, marked by kNone and of zero length. lastJoinStart
    // stays as it is, so a later Join still lines up with the last tween and not with this
    // callback.
    C(seqHandle.index_).sequence->items.push_back({start, 0.0f, kNone, 0, std::move(fn)});
    // A callback placed past the end stretches the timeline to reach it: one at 3 s in a 2 s
    // sequence makes it 3 s long.
    s->duration = std::max(s->duration, start);
}

}  // namespace engine
