#include "src/timers/timer_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(TimerManager)

namespace {
// The engine's scaled game clock, seconds since the start.
float Now() {
    return engine::Time::time();
}

// Advances the manager after the physics world on every physics step.
class TimerSystem final : public engine::EngineSystem {
  public:
    explicit TimerSystem(engine::Engine&) {}
    void OnPhysicsStep(float) override {
        if (TimerManager::HasInstance()) TimerManager::Instance()->Advance();
    }
};
}  // namespace

RAILSHOT_REGISTER_SYSTEM(TimerSystem, 250);

TimerManager::Handle& TimerManager::Handle::SetId(TimerTag tag) {
    if (TimerHandler* r = get()) r->SetId(std::move(tag));
    return *this;
}

TimerManager::TimerHandler* TimerManager::Handle::get() const {
    const TimerManager* owner = owner_.Get();
    return owner && owner->IsActive(record_) && record_->index == index_ ? record_ : nullptr;
}

void TimerManager::Awake() {
    // A manager placed in a scene is the instance too, so the step finds it.
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (!_instance.Get()) _instance.Reset(this);
}

void TimerManager::OnDestroy() {
    ClearAllTimer();
    Singleton::OnDestroy();
}

TimerManager::Handle TimerManager::DoTime(float time, float repeatRate, ED_Void method) {
    if (!method) return {};
    return Create(time, repeatRate, [m = std::move(method)](const std::vector<std::any>&) { m(); },
                  {});
}

TimerManager::Handle TimerManager::Create(float time, float repeatRate, Method method,
                                          std::vector<std::any> args) {
    if (!method) return {};
    std::unique_ptr<TimerHandler> record;
    if (!_pool.empty()) {
        record = std::move(_pool.back());
        _pool.pop_back();
    } else {
        record = std::make_unique<TimerHandler>();
    }
    record->repeatRate = repeatRate;
    record->method = std::move(method);
    record->args = std::move(args);
    record->id = TimerTag();
    record->repeat = repeatRate > 0.0f;
    record->index = i_TimerId++;
    record->time = Now() + time;
    record->active_ = true;
    TimerHandler* raw = record.get();
    _handlers.push_back(std::move(record));
    return Handle(this, raw, raw->index);
}

void TimerManager::Cancel(size_t position) {
    std::unique_ptr<TimerHandler> record = std::move(_handlers[position]);
    _handlers.erase(_handlers.begin() + static_cast<long>(position));
    if (walking_ && static_cast<long>(position) <= cursor_) --cursor_;
    record->Clear();
    record->active_ = false;
    _pool.push_back(std::move(record));
}

void TimerManager::DoKill(const TimerTag& id) {
    if (id.empty()) return;
    for (size_t k = _handlers.size(); k-- > 0;)
        if (_handlers[k]->id.Matches(id)) Cancel(k);
}

void TimerManager::DoKill(int index) {
    for (size_t k = 0; k < _handlers.size(); ++k)
        if (_handlers[k]->index == index) {
            Cancel(k);
            return;
        }
}

void TimerManager::ClearAllTimer() {
    while (!_handlers.empty())
        Cancel(_handlers.size() - 1);
}

void TimerManager::Advance() {
    if (walking_) return;  // a callback stepping physics by hand: the walk under way goes on
    struct Walk {
        TimerManager& m;
        explicit Walk(TimerManager& m) : m(m) { m.walking_ = true; }
        ~Walk() {
            m.walking_ = false;
            m.cursor_ = -1;
        }
    } walk(*this);
    for (cursor_ = 0; cursor_ < static_cast<long>(_handlers.size()); ++cursor_) {
        TimerHandler* record = _handlers[static_cast<size_t>(cursor_)].get();
        const float now = Now();
        if (now < record->time) continue;
        const int index = record->index;
        if (record->repeat) {
            // Late by several periods: one call per missed period, due times on the grid.
            do {
                record->time += record->repeatRate;
                // Held outside the record while it runs: the callback may cancel this
                // timer, and its record may go straight to a new timer.
                Method method = std::move(record->method);
                std::vector<std::any> args = std::move(record->args);
                const auto giveBack = [&] {
                    if (!record->active_ || record->index != index) return false;
                    record->method = std::move(method);
                    record->args = std::move(args);
                    return true;
                };
                try {
                    method(args);
                } catch (...) {
                    giveBack();
                    throw;
                }
                if (!giveBack()) break;
            } while (record->time <= Now());
        } else {
            Method method = std::move(record->method);
            std::vector<std::any> args = std::move(record->args);
            // Gone before the call, so the callback may start a timer with the same tag.
            const TimerTag tag = record->id;
            if (!tag.empty())
                DoKill(tag);
            else
                DoKill(index);
            method(args);
        }
    }
}

}  // namespace game
