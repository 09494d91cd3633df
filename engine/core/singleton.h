#pragma once
// Base of the game's managers: one lazily created instance per type on an object
// that survives scene changes ("(singleton) <Type>"). An existing component of
// the type is used first. Once the instance's object is destroyed the type is
// considered quitting and `Instance` answers none. Creation takes a lock, so a
// worker thread reaching `Instance` cannot make a second one.
#include <mutex>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class Singleton : public Behaviour {
  public:
    static T* Instance() {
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
