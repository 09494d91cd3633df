#pragma once
// The world: loaded scenes, the objects in them, and the lifecycle the engine
// drives (creation, enable, first frame, per frame, disable, destruction).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    Scene* activeScene() const { return active_; }
    void SetActiveScene(Scene* scene);
    Scene* CreateScene(const std::string& name);
    Scene* FindScene(std::string_view name) const;
    std::vector<Scene*> Scenes() const;  // loaded scenes, oldest first (survivor scene excluded)
    Scene* survivorScene() const { return survivors_.get(); }

    // Places a detached object as a root of a scene (or under a parent) and runs
    // the creation and enable hooks of everything in it that is active.
    GameObject* Adopt(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene = nullptr,
                      const std::function<void(GameObject*)>& beforeActivate = {});
    void DontDestroyOnLoad(GameObject* object);

    // Destruction at the end of the frame (or after `delay` seconds of game time).
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyImmediate(Object* object);
    // Destroys every root of the scene now and forgets the scene.
    void UnloadSceneNow(Scene* scene);

    GameObject* FindByPath(std::string_view pathOrName) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObject([&](GameObject* g) {
            if (includeInactive || g->activeInHierarchy())
                g->ForEachComponent<T>([&](T& c) { out.push_back(&c); });
            return false;
        });
        return out;
    }
    // Asked every frame by players and screens: stops at the first match, makes no list.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if constexpr (detail::OwnComponentType<T>) {
            // When one active T at most exists, it is the answer: no walk, no order to keep.
            const TypeInfo& type = T::StaticType();
            if (!includeInactive && type.Indexed()) {
                Component* only = nullptr;
                int count = 0;
                for (Component* c : type.attached) {
                    const GameObject* g = c->gameObject();
                    if (c->IsDestroyed() || !g || g->IsDestroyed() || !g->activeInHierarchy() ||
                        !Holds(*g))
                        continue;
                    only = c;
                    if (++count > 1) break;
                }
                if (count <= 1) return static_cast<T*>(only);
            }
        }
        T* found = nullptr;
        FindObject([&](GameObject* g) {
            if (includeInactive || g->activeInHierarchy()) found = g->GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    void ForEachObject(const std::function<void(GameObject*)>& fn) const;
    // Live objects depth first, scene by scene, survivors last, until stop(g) says so;
    // the object it stopped at.
    template <class F>
    GameObject* FindObject(F&& stop) const {
        for (const auto& s : scenes_)
            for (const auto& r : s->roots_)
                if (GameObject* g = FindBelow(r.get(), stop)) return g;
        for (const auto& r : survivors_->roots_)
            if (GameObject* g = FindBelow(r.get(), stop)) return g;
        return nullptr;
    }

    // Frame steps, called by the engine's loop.
    void RunFixedUpdate();
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroys(float gameTime);
    void BroadcastFocus(bool focused);
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    // Tears down everything (engine shutdown).
    void DestroyAll();

    int liveBehaviourCount() const;

    // Lifecycle plumbing used by GameObject and Behaviour.
    void OnComponentAttached(Component* c);
    void OnBehaviourEnabledChanged(Behaviour* b);
    void RefreshActive(GameObject* g);

  private:
    friend class Transform;
    friend class PrefabBuilder;
    friend class SceneManager;
    void Activate(GameObject* g, bool parentActive);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    enum HookPhase { kFixedUpdatePhase, kUpdatePhase, kLateUpdatePhase };
    void RunHook(HookPhase phase, void (Behaviour::*hook)());
    void DestroyNow(Object* object);
    void DestroyTreeHooks(GameObject* g);
    void MarkTreeDestroyed(GameObject* g);
    std::unique_ptr<GameObject> Detach(GameObject* g);
    void Compact();

    // The object sits in one of this world's scenes.
    bool Holds(const GameObject& g) const;
    template <class F>
    static GameObject* FindBelow(GameObject* g, F& stop) {
        if (g->IsDestroyed()) return nullptr;
        if (stop(g)) return g;
        for (const auto& c : g->children_)
            if (GameObject* h = FindBelow(c.get(), stop)) return h;
        return nullptr;
    }

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> survivors_;
    Scene* active_ = nullptr;
    int nextHandle_ = 1;
    std::vector<Behaviour*> behaviours_;
    bool registryHoles_ = false;
    // The behaviours whose FixedUpdate, Update and LateUpdate may do something, in the
    // registry's order.
    std::vector<Behaviour*> hooked_[3];
    bool hookHoles_ = false;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<Behaviour>> startSpare_;  // the list RunStarts walks, kept for reuse
    std::vector<Ref<Object>> pendingDestroy_;
    struct Timed {
        Ref<Object> target;
        float at;
    };
    std::vector<Timed> timedDestroy_;
    float lastGameTime_ = 0.0f;
};

// Shortcuts over the current world.
inline void Destroy(Object* o, float delay = 0.0f) {
    if (o) World::Current().Destroy(o, delay);
}
inline void DestroyImmediate(Object* o) {
    if (o) World::Current().DestroyImmediate(o);
}
inline void DontDestroyOnLoad(GameObject* g) {
    World::Current().DontDestroyOnLoad(g);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
