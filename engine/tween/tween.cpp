/*
 * Implements tween handles, small values that name a tween by manager serial, index and
 * generation. Each operation looks up the manager, resolves the handle to its record and quietly
 * does nothing, or answers zero or false, when either is missing. Settings are split between that
 * record and a second one reached through C(index_), and flags in the first mirror what the second
 * holds. Functions replaced while the manager is at work are parked rather than destroyed.
 * Sequence methods translate their arguments and leave the timeline to the manager.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"

namespace engine {

// The handle keeps a serial number instead of a pointer, so the manager is looked up anew for each
// call. Zero means no manager, and callers must test for null.
TweenManager* TweenHandle::Manager() const {
    return manager_ ? TweenManager::BySerial(manager_) : nullptr;
}

bool TweenHandle::IsActive() const {
    const TweenManager* m = Manager();
    return m && m->Resolve(*this);
}

// Only the pause flag counts, so a tween still waiting out its delay is reported as playing.
bool TweenHandle::IsPlaying() const {
    const TweenManager* m = Manager();
    const auto* h = m ? m->Resolve(*this) : nullptr;
    return h && !h->paused;
}

// 0 can mean a tween that has not advanced or a handle without a tween; IsActive tells them apart.
float TweenHandle::Elapsed() const {
    const TweenManager* m = Manager();
    const auto* h = m ? m->Resolve(*this) : nullptr;
    return h ? static_cast<float>(h->elapsed) : 0.0f;
}

float TweenHandle::Duration() const {
    const TweenManager* m = Manager();
    const auto* h = m ? m->Resolve(*this) : nullptr;
    return h ? h->duration : 0.0f;
}

int TweenHandle::CompletedLoops() const {
    const TweenManager* m = Manager();
    const auto* h = m ? m->Resolve(*this) : nullptr;
    return h ? h->completedLoops : 0;
}

void TweenHandle::Kill(bool complete) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h) return;
    TweenManager::Busy busy(*m);
    // A tween inside a sequence is not completed on its own; it is just killed.
    if (complete && h->parent == TweenManager::kNone) m->CompleteNow(index_);
    // Completion may already have ended the tween, so index and generation are checked again and
    // `h` is not used any more.
    if (m->Live(index_, generation_)) m->KillNow(index_, true);
}

// Unlike Kill(true), which skips completion for a tween inside a sequence and still removes it,
// this refuses with a warning and changes nothing.
void TweenHandle::Complete() const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h) return;
    if (h->parent != TweenManager::kNone) {
        Log::Warning("tween: a tween inside a sequence completes with its sequence");
        return;
    }
    TweenManager::Busy busy(*m);
    m->CompleteNow(index_);
}

void TweenHandle::Pause() const {
    TweenManager* m = Manager();
    if (auto* h = m ? m->Resolve(*this) : nullptr) h->paused = true;
}

void TweenHandle::Play() const {
    TweenManager* m = Manager();
    if (auto* h = m ? m->Resolve(*this) : nullptr) h->paused = false;
}

void TweenHandle::TogglePause() const {
    TweenManager* m = Manager();
    if (auto* h = m ? m->Resolve(*this) : nullptr) h->paused = !h->paused;
}

namespace {
// Timing cannot change once a tween runs or has been placed on a sequence's timeline.
template <class H>
bool TimingLocked(const H* h, const char* what) {
    // Logs on the caller's behalf, so a setter only has to return when this is true.
    if (h->started || h->parent != 0xFFFFFFFFu) {
        Log::Warning("tween: {} must be set before the tween starts or joins a sequence", what);
        return true;
    }
    return false;
}
}  // namespace

// May be called on a running tween, as the ease does not change its length. Custom is refused
// because only DoSetCurve stores the function together with the ease.
void TweenHandle::DoSetEase(Ease ease, float p1, float p2) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h) return;
    if (ease == Ease::Custom) {
        Log::Warning("tween: a custom ease needs its curve; the ease is unchanged");
        return;
    }
    h->ease = ease;
    h->p1 = p1;
    // The elastic curves divide by the period, so zero, negative and NaN values fall back to the
    // default.
    h->p2 = p2 > 0.0f ? p2 : kDefaultPeriod;
}

void TweenHandle::DoSetCurve(std::function<float(float)> curve) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h || !curve) return;
    auto& slot = m->C(index_).curve;
    // With depth_ above zero the old curve may be the very function now running. Moving it to the
    // graveyard keeps the assignment below from destroying it in the middle of its call.
    if (m->depth_ > 0 && slot) m->curveGraveyard_.push_back(std::move(slot));
    slot = std::move(curve);
    h->ease = Ease::Custom;
}

void TweenHandle::DoSetDelay(float seconds) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h || TimingLocked(h, "a delay")) return;
    // Negative, NaN and infinite delays all become 0.
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) seconds = 0.0f;
    // Sets both the configured delay and the countdown, which must start out equal.
    m->C(index_).delay = h->delayLeft = seconds;
}

void TweenHandle::DoSetLoops(int loops, LoopType type) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h || TimingLocked(h, "loops")) return;
    // -5 becomes -1, 0 becomes 1, and 3 stays 3.
    h->loops = loops < 0 ? -1 : std::max(loops, 1);
    h->loopType = type;
}

void TweenHandle::DoSetRealTime(bool realTime) const {
    TweenManager* m = Manager();
    if (auto* h = m ? m->Resolve(*this) : nullptr) h->realTime = realTime;
}

void TweenHandle::DoSetId(TweenId id) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h) return;
    // Must come before the move, after which `id` no longer has a dependable value.
    h->hasId = !id.empty();
    m->C(index_).id = std::move(id);
}

void TweenHandle::DoSetTarget(Object* target) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h) return;
    // True for a destroyed target as well. Its cell then holds null, so the tween counts as having
    // lost its target, not as having none.
    h->hasTarget = target != nullptr;
    auto& cell = m->C(index_).targetCell;
    if (!target)
        cell.reset();
    else if (target->IsDestroyed())
        cell = std::make_shared<Object*>(nullptr);
    else
        cell = target->LivenessCell();
    // A raw pointer into the cell, kept valid by the shared pointer stored beside it, so it has to
    // be refreshed whenever the cell changes.
    h->target = cell.get();
}

void TweenHandle::DoSetRelative(bool relative) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h || TimingLocked(h, "relative")) return;
    h->relative = relative;
}

void TweenHandle::DoFrom(TweenValueKind kind, const Vector4& packed) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h) return;
    // Float and Int accept each other's start values; other kinds must match exactly. A sequence
    // has no value of its own and is refused.
    const bool numbers = (kind == TweenValueKind::Float || kind == TweenValueKind::Int) &&
                         (h->kind == TweenValueKind::Float || h->kind == TweenValueKind::Int);
    if (h->isSequence || (kind != h->kind && !numbers)) {
        Log::Warning("tween: the start value is not of the tween's kind; it is ignored");
        return;
    }
    if (h->started) {
        Log::Warning("tween: a start value must be set before the tween starts");
        return;
    }
    // The setter below would otherwise write to a destroyed object.
    if (m->TargetGone(*h)) return;
    h->start = packed;
    h->fromSet = true;
    TweenManager::Busy busy(*m);
    // Applies the start value at once, so a delayed tween shows it during the delay. The setter is
    // outside code, so the record is filled in first and not touched afterwards.
    if (h->set) h->set(packed);
}

void TweenHandle::DoSetCallback(Callback which, std::function<void()> fn) const {
    TweenManager* m = Manager();
    auto* h = m ? m->Resolve(*this) : nullptr;
    if (!h) return;
    TweenManager::Cold& c = m->C(index_);
    // A new Callback value needs its own case below, or the slot stays null and is dereferenced.
    std::function<void()>* slot = nullptr;
    switch (which) {
        case Callback::Start:
            slot = &c.onStart;
            break;
        case Callback::Update:
            slot = &c.onUpdate;
            break;
        case Callback::StepComplete:
            slot = &c.onStepComplete;
            break;
        case Callback::Complete:
            slot = &c.onComplete;
            break;
        case Callback::Kill:
            slot = &c.onKill;
            break;
    }
    // As with curves, a callback may be replacing itself, so the old one has to outlive its call.
    if (m->depth_ > 0 && *slot) m->graveyard_.push_back(std::move(*slot));
    *slot = std::move(fn);
    // One bit per callback mirrors whether its slot is filled: value 2 owns bit 4, and an empty
    // function clears it. The mask has eight bits, so values must stay below 8.
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(which));
    h->callbacks = *slot ? (h->callbacks | bit) : (h->callbacks & ~bit);
}

// ---- sequences ---------------------------------------------------------------------

Sequence& Sequence::Append(const TweenHandle& tween) {
    // A position of -1 means none was given; the two flags then choose the front or joining, and
    // with both false the tween goes at the end. The sequence is returned even without a manager,
    // so chained calls stay valid.
    if (TweenManager* m = Manager()) m->AddToSequence(*this, tween, -1.0f, false, false);
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    if (TweenManager* m = Manager()) m->AddToSequence(*this, tween, -1.0f, false, true);
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenHandle& tween) {
    // Negative positions must not get through: -1 would make this the same call as Append. NaN
    // also becomes 0.
    if (!(atPosition >= 0.0f)) atPosition = 0.0f;
    if (TweenManager* m = Manager()) m->AddToSequence(*this, tween, atPosition, false, false);
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& tween) {
    if (TweenManager* m = Manager()) m->AddToSequence(*this, tween, -1.0f, true, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The flag chooses the end: false appends the gap, true puts it in front.
    if (TweenManager* m = Manager()) m->AddInterval(*this, seconds, false);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenManager* m = Manager()) m->AddInterval(*this, seconds, true);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // The final true marks an append, which sets this apart from InsertCallback at position 0.
    if (TweenManager* m = Manager()) m->AddCallback(*this, 0.0f, std::move(fn), true);
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> fn) {
    if (TweenManager* m = Manager()) m->AddCallback(*this, atPosition, std::move(fn), false);
    return *this;
}

}  // namespace engine
