#pragma once
// Owns every tween of one engine and advances them once a frame. Game code uses the
// tweens:: functions and the handles; the engine's tween system (or a benchmark) drives
// the manager:
//
//   manager.BeginFrame();                 // tweens made from now on first move next frame
//   manager.Update(gameDelta, realDelta); // seconds
//
// Tweens update in the order they were made. Storage is pooled in fixed blocks, so
// starting and running tweens allocates nothing once the pool has grown (callbacks
// that do not fit a function's small buffer allocate when set).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The most recently made manager still alive (the running engine's), or none.
    static TweenManager* Current();

    void BeginFrame();
    void Update(float gameDelta, float realDelta);

    using Setter = std::function<void(const Vector4&)>;
    using Getter = std::function<Vector4()>;
    // A tween of a packed value from the getter's value (read when it starts) to `end`.
    Tween Create(TweenValueKind kind, Getter get, Setter set, const Vector4& end, float duration);
    Sequence CreateSequence();

    // Top-level tweens (not those inside sequences) by id or target. Answer how many.
    int Kill(const TweenId& id, bool complete);
    int KillTarget(const Object* target, bool complete);
    int KillAll(bool complete);
    // Drops every tween without a callback (engine teardown).
    void Clear();
    int Pause(const TweenId& id);
    int Play(const TweenId& id);
    int PauseAll();
    int PlayAll();
    // An active tween with the id exists (paused ones count).
    bool IsTweening(const TweenId& id) const;
    // Active top-level tweens and sequences.
    int ActiveCount() const;
    // Slots in the pool. Reserve grows it ahead (a loading screen can take the cost of
    // first touching the memory, about 0.3 ms per 1,000 slots, instead of a busy frame).
    size_t Capacity() const { return blocks_.size() * kBlock; }
    void Reserve(size_t slots);

  private:
    friend class TweenHandle;
    friend class Sequence;

    static constexpr uint32_t kBlock = 256;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Read every frame, laid out for the update loop: two cache lines a tween, the
    // first with the bookkeeping, the second with the values and the setter.
    struct alignas(64) Hot {
        uint32_t generation = 1;
        uint32_t parent = kNone;  // the sequence driving it
        uint32_t createdFrame = 0;
        int32_t loops = 1;  // -1 endless
        int32_t completedLoops = 0;
        float duration = 0.0f;
        float delayLeft = 0.0f;
        float p1 = kDefaultOvershoot, p2 = kDefaultPeriod;
        TweenValueKind kind = TweenValueKind::None;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        uint8_t callbacks = 0;  // bit per Callback kind
        bool alive = false, isSequence = false, started = false, complete = false;
        bool paused = false, realTime = false;
        // Read when starting, by id or by target only.
        bool relative : 1 = false, fromSet : 1 = false, hasTarget : 1 = false, hasId : 1 = false;
        Object* const* target = nullptr;  // the target's liveness slot (kept by Cold)
        double elapsed = 0.0;             // seconds since the delay ended
        Vector4 start{0.0f}, end{0.0f};
        Setter set;
    };
    struct SequenceItem {
        float start = 0.0f;
        float length = 0.0f;     // delay + all loops of the child
        uint32_t index = kNone;  // kNone: a callback
        uint32_t generation = 0;
        std::function<void()> callback;
    };
    struct SequenceData {
        std::vector<SequenceItem> items;
        float lastJoinStart = 0.0f;
        float lastLocal = 0.0f;
        int32_t lastLoop = 0;
        bool fireAtStart = true;  // callbacks at position 0 are still due
    };
    // Read when starting, on callbacks and by id.
    struct Cold {
        Getter get;
        float delay = 0.0f;
        std::shared_ptr<Object*> targetCell;
        TweenId id;
        std::function<float(float)> curve;
        std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
        std::unique_ptr<SequenceData> sequence;
    };
    static_assert(sizeof(Hot) == 128, "two cache lines a tween");
    struct Block {
        Hot hot[kBlock];
        Cold cold[kBlock];
    };
    struct Entry {
        uint32_t index, generation;
    };

    Hot& H(uint32_t i) { return blocks_[i / kBlock]->hot[i % kBlock]; }
    const Hot& H(uint32_t i) const { return blocks_[i / kBlock]->hot[i % kBlock]; }
    Cold& C(uint32_t i) { return blocks_[i / kBlock]->cold[i % kBlock]; }
    const Cold& C(uint32_t i) const { return blocks_[i / kBlock]->cold[i % kBlock]; }
    bool Live(uint32_t i, uint32_t gen) const {
        return i < Capacity() && H(i).generation == gen && H(i).alive;
    }
    // The live slot a handle names, or none.
    Hot* Resolve(const TweenHandle& h);
    const Hot* Resolve(const TweenHandle& h) const;
    uint32_t serial() const { return serial_; }
    static TweenManager* BySerial(uint32_t serial);

    // Slots of killed tweens are reset only when no operation of the manager is under
    // way, so a callback that kills its own tween (or a sequence's) never pulls the
    // ground from under the code that called it.
    struct Busy {
        explicit Busy(TweenManager& m) : m(m) { ++m.depth_; }
        ~Busy() {
            if (--m.depth_ == 0) m.FlushFrees();
        }
        TweenManager& m;
    };
    uint32_t Allocate();
    void Release(uint32_t i);
    void FlushFrees();
    bool TargetGone(const Hot& h) const { return h.hasTarget && !*h.target; }

    // Timing.
    void Advance(uint32_t i, float dt);
    // The common case of Advance without calls; false: take Advance.
    static bool StepInFirstLoop(Hot& h, float dt);
    bool Begin(uint32_t i);
    void Goto(uint32_t i, double elapsed, bool silent);
    void GotoChild(uint32_t child, double position, bool silent);
    void Apply(uint32_t i, int32_t loop, float fraction, bool silent);
    void Timeline(uint32_t seq, float from, float to, bool inclusiveFrom, bool silent);
    void Rewind(uint32_t seq);
    double FullLength(const Hot& h) const;
    float Evaluate(uint32_t i, float x) const;
    // Calls a callback; false when the tween was killed meanwhile.
    bool Fire(uint32_t i, uint32_t gen, std::function<void()> Cold::*which, uint8_t bit);

    void CompleteNow(uint32_t i);
    void KillNow(uint32_t i, bool callbacks);
    void KillMatching(const std::function<bool(uint32_t)>& match, bool complete, int& count);

    // Sequence building.
    void AddToSequence(const TweenHandle& seq, const TweenHandle& child, float at, bool prepend,
                       bool join);
    void AddInterval(const TweenHandle& seq, float seconds, bool prepend);
    void AddCallback(const TweenHandle& seq, float at, std::function<void()> fn, bool append);

    uint32_t serial_;
    uint32_t frame_ = 0;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<uint32_t> free_;
    std::vector<Entry> active_;  // top-level, in creation order; dead entries dropped each frame
    std::vector<uint32_t> pendingFree_;
    // Callbacks replaced while they may be running; dropped when the manager is idle.
    std::vector<std::function<void()>> graveyard_;
    std::vector<std::function<float(float)>> curveGraveyard_;
    std::vector<uint32_t> freesSpare_;
    std::vector<std::function<void()>> graveyardSpare_;
    std::vector<std::function<float(float)>> curveGraveyardSpare_;
    int depth_ = 0;
    uint64_t clears_ = 0;  // bumped by Clear, which a callback may call mid-update
};

}  // namespace engine
