#pragma once
// Base of the game's managers: one lazily created instance per type on an object
// that survives scene changes ("(singleton) <Type>"). An existing component of
// the type is used first. Once the instance's object is destroyed the type is
// considered quitting and `Instance` answers none.
//
// Main thread only: the instance is a component of the world, which only the main
// thread may touch. From another thread `Instance` finds and makes nothing and answers
// none (logged once per type); hand such work to the main thread (MainThread::Post).
#include <atomic>
#include <mutex>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class Singleton : public Behaviour {
  public:
    static T* Instance() {
        if (!MainThread::IsMain()) {
            if (!offMainReported_.exchange(true))
                Log::Error("{}::Instance called off the main thread: answered none",
                           T::StaticType().name);
            return nullptr;
        }
        RegisterReset();
        if (applicationIsQuitting) return nullptr;
        std::lock_guard<std::recursive_mutex> hold(_lock);
        if (T* held = _instance.Get()) return held;
        World* world = World::CurrentOrNull();
        if (!world) return nullptr;
        const auto existing = world->FindObjectsOfType<T>(true);
        if (!existing.empty()) {
            _instance.Reset(existing.front());
            return existing.front();
        }
        GameObject* go = GameObject::Create("(singleton) " + T::StaticType().name);
        world->DontDestroyOnLoad(go);
        T* made = go->AddComponent<T>();
        _instance.Reset(made);
        return made;
    }
    static bool HasInstance() { return _instance.Get() != nullptr; }

    // Marks the type as quitting; derived classes that override OnDestroy call it.
    virtual void DoDestroy() { applicationIsQuitting = true; }
    void OnDestroy() override {
        if (_instance.Get() == static_cast<T*>(this) || !_instance.Get()) DoDestroy();
    }

    static inline bool applicationIsQuitting = false;

  protected:
    static inline Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline std::atomic<bool> offMainReported_{false};

  private:
    static void RegisterReset() {
        static const bool once = [] {
            EngineStatics::OnReset([] {
                applicationIsQuitting = false;
                _instance.Reset();
            });
            return true;
        }();
        (void)once;
    }
};

}  // namespace engine
