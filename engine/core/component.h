#pragma once
// Components live on game objects. Behaviours are components with an enabled flag
// and the lifecycle hooks the engine calls; per-frame work is a virtual override.
#include <string>
#include <type_traits>

#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class RoutineRunner;

class Component : public Object {
  public:
    ~Component() override;
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    // Declares the component's fields (prefab loading, cloning, dumps).
    virtual void Visit(FieldVisitor&) {}

    // Calls a method registered in the type's message table; false when the
    // type has no such message.
    bool InvokeMessage(const std::string& method, const MessageArg& arg = {});

    template <class T>
    T* GetComponent() const;

  protected:
    friend class GameObject;
    friend class World;
    // Internal: attached, about to be destroyed.
    virtual void OnAttach() {}
    virtual void OnDetach() {}
    virtual bool IsBehaviour() const { return false; }

  private:
    void Index();
    GameObject* gameObject_ = nullptr;
    const TypeInfo* indexed_ = nullptr;  // the type whose lists hold this component
};

class Behaviour : public Component {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetType() const override { return StaticType(); }
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks, called by the engine only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine drops a behaviour from a per-frame list once the base hook has run: a
    // type that does not override it never needs the call again.
    virtual void Update() { idleHooks_ |= kIdleUpdate; }
    virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics callbacks (delivered after the world step).
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}

    // Routines owned by this behaviour; stopped when it is destroyed or its object
    // is deactivated.
    RoutineRunner& Routines();
    void StopAllRoutines();

    void Visit(FieldVisitor& v) override;

  protected:
    bool IsBehaviour() const override { return true; }

  private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    int registryIndex_ = -1;
    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    uint8_t idleHooks_ = 0;
    int hookIndex_[3] = {-1, -1, -1};  // place in each of the world's per-frame lists
    std::unique_ptr<RoutineRunner> routines_;
};

namespace detail {
// Types that name their own type info: a test of the registered type replaces a
// dynamic cast. Interfaces and classes that skipped the declaration fall back to one.
template <class T>
concept DeclaresOwnType = requires {
    typename T::ThisComponent;
    requires std::is_same_v<typename T::ThisComponent, T>;
};
template <class T>
concept OwnComponentType =
    std::is_same_v<T, Component> || std::is_same_v<T, Behaviour> || DeclaresOwnType<T>;
}  // namespace detail

// The component as a T, or none; c must not be null.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (detail::OwnComponentType<T>)
        return c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

}  // namespace engine
