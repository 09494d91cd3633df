#pragma once
// Base of everything the engine owns (game objects and components), and Ref<T>,
// the weak reference game code keeps: it reads as none once its target is destroyed.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Destroyed objects stay in memory until the end of the frame but are flagged.
    bool IsDestroyed() const { return destroyed_; }
    // Requested to be destroyed at the end of this frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // Shared liveness cell; made on the first Ref to this object.
    const std::shared_ptr<Object*>& LivenessCell();

  protected:
    void MarkDestroyed();

  private:
    friend class World;
    friend class GameObject;
    std::shared_ptr<Object*> cell_;
    bool destroyed_ = false;
    bool destroyPending_ = false;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        if (target && !target->IsDestroyed()) {
            cell_ = static_cast<Object*>(target)->LivenessCell();
            ptr_ = target;
        } else {
            cell_.reset();
            ptr_ = nullptr;
        }
    }

    T* Get() const { return cell_ && *cell_ ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // The raw target even after destruction (for remapping while cloning only).
    T* Raw() const { return ptr_; }

  private:
    std::shared_ptr<Object*> cell_;
    T* ptr_ = nullptr;
};

// True when the pointer names a live object (not null, not destroyed).
inline bool Alive(const Object* o) {
    return o && !o->IsDestroyed();
}

}  // namespace engine
