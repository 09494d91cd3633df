/*
 * Owns the scenes and drives the life cycle of the objects in them. Scenes own root objects and
 * objects own their children; Adopt and Detach move that ownership, and Activate then wakes,
 * enables or stops behaviours. Awoken behaviours sit in a registry and in per-phase lists that
 * RunHook walks. Destroy only queues, and ProcessDestroys does the work. Hooks may change the tree
 * while it is being walked, so the code walks copies made of Refs, empties list slots instead of
 * erasing them, and leaves closing the gaps to Compact.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scratch_lists.h"
#include "engine/core/time.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_)
        if (!r->IsDestroyed()) out.push_back(r.get());
    return out;
}

// The survivors' scene is kept outside scenes_, so Scenes and FindScene do not report it and
// unloading the others leaves it alone.
World::World() : survivors_(std::make_unique<Scene>("DontDestroyOnLoad", 0)) {}

World::~World() {
    DestroyAll();
}

World& World::Current() {
    World* w = CurrentOrNull();
    if (!w) {
        Log::Error("no engine is running: create an engine::Engine first");
        std::abort();
    }
    return *w;
}

World* World::CurrentOrNull() {
    Engine* e = Engine::Current();
    return e ? &e->world() : nullptr;
}

void World::SetActiveScene(Scene* scene) {
    if (scene) active_ = scene;
}

Scene* World::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name, nextHandle_++));
    Scene* s = scenes_.back().get();
    // The first scene becomes the active one; later ones need SetActiveScene.
    if (!active_) active_ = s;
    return s;
}

Scene* World::FindScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        out.push_back(s.get());
    return out;
}

GameObject* World::Adopt(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene,
                         const std::function<void(GameObject*)>& beforeActivate) {
    GameObject* g = object.get();
    // A destroyed or asset parent cannot take children, so the object becomes a root instead.
    if (parent && (parent->gameObject()->IsDestroyed() || parent->gameObject()->isAsset_))
        parent = nullptr;
    if (parent) {
        GameObject* p = parent->gameObject();
        p->children_.push_back(std::move(object));
        g->transform_->parent_ = parent;
        // A child lives in its parent's scene, whatever scene the caller passed.
        scene = p->scene_;
    } else {
        // A root goes to the given scene, else the active one, else a new one made for it.
        if (!scene) scene = active_;
        if (!scene) scene = CreateScene("Untitled");
        scene->roots_.push_back(std::move(object));
        g->transform_->parent_ = nullptr;
    }
    // The scene must be set before RefreshActive, because Activate treats an object without a
    // scene as inactive.
    g->SetSceneRecursive(scene);
    g->transform_->MarkDirty();
    // Runs before this call activates anything, so the caller can still set up fields that Awake
    // will read.
    if (beforeActivate) beforeActivate(g);
    RefreshActive(g);
    return g;
}

// Takes the object out of its owner's list and hands ownership to the caller; dropping the result
// deletes the object. The result is null if no list held it. The scene pointer and active flag
// stay as they were until Adopt updates them.
std::unique_ptr<GameObject> World::Detach(GameObject* g) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (Transform* p = g->transform_->parent_)
        list = &p->gameObject()->children_;
    else if (g->scene_)
        list = &g->scene_->roots_;
    std::unique_ptr<GameObject> owned;
    if (list) {
        auto it =
            std::find_if(list->begin(), list->end(), [g](const auto& o) { return o.get() == g; });
        if (it != list->end()) {
            owned = std::move(*it);
            list->erase(it);
        }
    }
    g->transform_->parent_ = nullptr;
    return owned;
}

void World::DontDestroyOnLoad(GameObject* g) {
    if (!g || g->IsDestroyed()) return;
    // Survival applies to whole trees, so the root moves and takes g along.
    GameObject* root = g->transform()->root()->gameObject();
    root->dontDestroyOnLoad_ = true;
    if (root->scene_ == survivors_.get()) return;
    Adopt(Detach(root), nullptr, survivors_.get());
}

void World::RefreshActive(GameObject* g) {
    GameObject* p = g->parentObject();
    // A root has no parent to ask, so being in a scene stands in for an active parent.
    Activate(g, p ? p->activeInHierarchy_ : g->scene_ != nullptr);
}

// Works out the object's active state, runs the hooks if it changed, then does the same for the
// children. An object therefore wakes before its children, and an object waiting for destruction
// counts as inactive.
void World::Activate(GameObject* g, bool parentActive) {
    const bool now = parentActive && g->activeSelf_ && g->scene_ && !g->isAsset_ &&
                     !g->IsDestroyed() && !g->IsDestroyPending();
    if (now != g->activeInHierarchy_) {
        g->activeInHierarchy_ = now;
        // Hooks may add or remove components, so the loop runs over a copy whose Refs give null
        // once their target is destroyed.
        auto comps = ScratchLists<Ref<Component>>::Shared().Take();
        for (auto& c : g->components_)
            if (c->IsBehaviour()) comps->emplace_back(c.get());
        for (auto& r : *comps) {
            auto* b = static_cast<Behaviour*>(r.Get());
            if (!b) continue;
            if (now) {
                // An earlier hook switched the object off again, so the remaining behaviours must
                // not wake.
                if (!g->activeInHierarchy_) break;
                // Awake runs once, on the first activation, even for a disabled behaviour; only
                // OnEnable depends on enabled_.
                if (!b->awoken_) {
                    b->awoken_ = true;
                    Register(b);
                    b->Awake();
                }
                // Awake may have destroyed, disabled or already enabled the behaviour, so all of
                // it is checked again.
                if (r.Get() && b->enabled_ && g->activeInHierarchy_ && !b->enabledCalled_)
                    EnableBehaviour(b);
            } else {
                if (b->enabledCalled_) DisableBehaviour(b);
                b->StopAllRoutines();
            }
        }
    }
    auto kids = ScratchLists<Ref<GameObject>>::Shared().Take();
    for (auto& c : g->children_)
        kids->emplace_back(c.get());
    // A child that a hook moved to another parent is skipped; its new place decides its state.
    for (auto& k : *kids)
        if (GameObject* c = k.Get(); c && c->transform_->parent_ == g->transform_)
            Activate(c, g->activeInHierarchy_);
}

void World::Register(Behaviour* b) {
    // The stored position lets Unregister find the slot without a search.
    b->registryIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    for (int p = 0; p < 3; ++p) {
        // A set bit means this type has no hook for the phase, so it is left out of that list.
        if (b->idleHooks_ & (1 << p)) continue;
        b->hookIndex_[p] = static_cast<int>(hooked_[p].size());
        hooked_[p].push_back(b);
    }
}

namespace {
// Empties b's slot in a list that indexes it through *index.
bool Vacate(std::vector<Behaviour*>& list, int* index, const Behaviour* b) {
    // The slot is cleared only if it really holds b; -1 marks a behaviour that is not listed.
    // Writing null instead of erasing keeps the other stored positions and running loops valid.
    const int i = *index;
    *index = -1;
    if (i < 0 || i >= static_cast<int>(list.size()) || list[i] != b) return false;
    list[i] = nullptr;
    return true;
}
}  // namespace

void World::Unregister(Behaviour* b) {
    if (Vacate(behaviours_, &b->registryIndex_, b)) registryHoles_ = true;
    for (int p = 0; p < 3; ++p)
        if (Vacate(hooked_[p], &b->hookIndex_[p], b)) hookHoles_ = true;
}

void World::EnableBehaviour(Behaviour* b) {
    // Set before the hook, so that a change of state made inside OnEnable does not enable it a
    // second time.
    b->enabledCalled_ = true;
    b->OnEnable();
    // Start is queued once, even if the behaviour is switched off and on before the queue runs.
    if (!b->started_ && !b->startQueued_ && !b->IsDestroyed()) {
        b->startQueued_ = true;
        startQueue_.emplace_back(b);
    }
}

void World::DisableBehaviour(Behaviour* b) {
    // Cleared first, so a nested call from OnDisable does not run the hook again.
    b->enabledCalled_ = false;
    b->OnDisable();
}

void World::OnComponentAttached(Component* c) {
    if (!c->IsBehaviour()) return;
    auto* b = static_cast<Behaviour*>(c);
    GameObject* g = c->gameObject();
    // On an inactive object nothing happens yet; Activate wakes the component later.
    if (!g->activeInHierarchy_) return;
    Ref<Behaviour> alive(b);
    b->awoken_ = true;
    Register(b);
    b->Awake();
    if (alive && b->enabled_ && g->activeInHierarchy_ && !b->enabledCalled_) EnableBehaviour(b);
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
    // Before Awake there is nothing to switch; the first activation reads enabled_ itself.
    if (!b->awoken_) return;
    const bool shouldRun = b->enabled_ && b->gameObject()->activeInHierarchy_;
    if (shouldRun && !b->enabledCalled_)
        EnableBehaviour(b);
    else if (!shouldRun && b->enabledCalled_)
        DisableBehaviour(b);
}

void World::Destroy(Object* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    if (delay > 0.0f) {
        // The delay counts from the time of the last ProcessDestroys: at 10.0 a delay of 2.5 is
        // due at 12.5. The target stays active until then, since it is not marked pending.
        timedDestroy_.push_back(Timed{Ref<Object>(object), lastGameTime_ + delay});
        return;
    }
    if (object->destroyPending_) return;
    // The mark stops a second queueing and makes Activate treat the object as inactive.
    object->destroyPending_ = true;
    pendingDestroy_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    DestroyNow(object);
}

void World::DestroyTreeHooks(GameObject* g) {
    auto comps = ScratchLists<Ref<Component>>::Shared().Take();
    for (auto& c : g->components_)
        comps->emplace_back(c.get());
    // All behaviours of the object are disabled before the first OnDestroy runs in the second
    // loop, so no OnDestroy meets a sibling that is still enabled.
    for (auto& r : *comps) {
        Component* c = r.Get();
        if (!c || !c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->enabledCalled_) DisableBehaviour(b);
        b->StopAllRoutines();
    }
    for (auto& r : *comps) {
        Component* c = r.Get();
        if (!c) continue;
        if (c->IsBehaviour()) {
            auto* b = static_cast<Behaviour*>(c);
            if (b->awoken_) {
                b->awoken_ = false;  // the hook runs once
                b->OnDestroy();
            }
        }
        // OnDestroy may have destroyed the component, so the Ref is asked again.
        if (r.Get()) c->OnDetach();
    }
    g->activeInHierarchy_ = false;
    auto kids = ScratchLists<Ref<GameObject>>::Shared().Take();
    for (auto& c : g->children_)
        kids->emplace_back(c.get());
    for (auto& k : *kids)
        if (GameObject* c = k.Get()) DestroyTreeHooks(c);
}

// Runs no hooks; DestroyTreeHooks comes first. Behaviours leave the lists here, before their
// memory is freed, or the lists would keep dangling pointers.
void World::MarkTreeDestroyed(GameObject* g) {
    for (auto& c : g->components_) {
        if (c->IsBehaviour()) {
            Unregister(static_cast<Behaviour*>(c.get()));
        }
        c->MarkDestroyed();
    }
    g->MarkDestroyed();
    for (auto& c : g->children_)
        MarkTreeDestroyed(c.get());
}

void World::DestroyNow(Object* object) {
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        if (g->IsDestroyed()) return;
        Ref<GameObject> alive(g);
        DestroyTreeHooks(g);
        if (!alive) return;  // a hook destroyed it already
        MarkTreeDestroyed(g);
        // Taking ownership out of the tree and then dropping it frees the object with all its
        // children.
        auto owned = Detach(g);
        owned.reset();
        return;
    }
    auto* c = static_cast<Component*>(object);
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("a Transform cannot be destroyed on its own (object \"{}\")", c->name());
        // The object lives on, so its transform must not stay marked as waiting for destruction.
        c->destroyPending_ = false;
        return;
    }
    GameObject* g = c->gameObject();
    if (c->IsBehaviour()) {
        auto* b = static_cast<Behaviour*>(c);
        if (b->enabledCalled_) DisableBehaviour(b);
        b->StopAllRoutines();
        if (b->awoken_) {
            b->awoken_ = false;
            b->OnDestroy();
        }
        Unregister(b);
    }
    if (c->IsDestroyed()) return;
    c->OnDetach();
    c->MarkDestroyed();
    // Erasing the owner frees the component, so c must not be used after this.
    if (g) std::erase_if(g->components_, [c](const auto& p) { return p.get() == c; });
}

void World::UnloadSceneNow(Scene* scene) {
    if (!scene) return;
    std::vector<Ref<GameObject>> roots;
    for (auto& r : scene->roots_)
        roots.emplace_back(r.get());
    // The hooks of all roots run before any root is marked destroyed, so an OnDestroy can still
    // reach other objects of the scene.
    for (auto& r : roots)
        if (GameObject* g = r.Get()) DestroyTreeHooks(g);
    for (auto& r : scene->roots_)
        MarkTreeDestroyed(r.get());
    scene->roots_.clear();
    scene->loaded_ = false;
    // The survivors' scene is emptied but kept, as World needs it for its whole life.
    if (scene == survivors_.get()) return;
    // This frees the scene; the pointer is only compared afterwards. If it was the active scene,
    // the newest remaining one takes over.
    std::erase_if(scenes_, [scene](const auto& s) { return s.get() == scene; });
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.back().get();
    Compact();
}

bool World::Holds(const GameObject& g) const {
    if (!g.scene_) return false;
    if (g.scene_ == survivors_.get()) return true;
    for (const auto& s : scenes_)
        if (s.get() == g.scene_) return true;
    return false;
}

// A bare name is searched through whole trees but only among active objects. A path such as "A/B"
// starts at a root named A and also finds inactive objects, since Transform::Find does not look at
// the active state. The survivors' scene is tried last.
GameObject* World::FindByPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    GameObject* found = nullptr;
    auto visitRoots = [&](const Scene& s) {
        for (const auto& r : s.roots_) {
            if (found) return;
            if (r->IsDestroyed()) continue;
            if (slash == std::string_view::npos) {
                // A bare name matches any active object.
                auto dfs = [&](auto& self, GameObject* g) -> void {
                    if (found || g->IsDestroyed() || !g->activeInHierarchy()) return;
                    if (g->name() == path) {
                        found = g;
                        return;
                    }
                    for (const auto& c : g->children_)
                        self(self, c.get());
                };
                dfs(dfs, r.get());
            } else if (r->name() == head) {
                if (Transform* t = r->transform()->Find(path.substr(slash + 1)))
                    found = t->gameObject();
            }
        }
    };
    for (const auto& s : scenes_)
        visitRoots(*s);
    if (!found) visitRoots(*survivors_);
    return found;
}

void World::ForEachObject(const std::function<void(GameObject*)>& fn) const {
    FindObject([&](GameObject* g) {
        fn(g);
        return false;
    });
}

namespace {
bool Runs(const Behaviour* b) {
    return b && b->isActiveAndEnabled();
}
}  // namespace

void World::RunHook(HookPhase phase, void (Behaviour::*hook)()) {
    std::vector<Behaviour*>& list = hooked_[phase];
    // The size is taken up front, so behaviours added by a hook wait for the next pass. The second
    // bound covers a list that shrinks when a hook unloads a scene and Compact runs.
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Behaviour* b = list[i];
        // No per-frame hook runs before Start has.
        if (!Runs(b) || !b->started_) continue;
        (b->*hook)();
        // The base hook ran: this type has none, so it leaves the list for good.
        if ((b->idleHooks_ & (1 << phase)) && Vacate(list, &b->hookIndex_[phase], b))
            hookHoles_ = true;
    }
}

void World::RunFixedUpdate() {
    RunHook(kFixedUpdatePhase, &Behaviour::FixedUpdate);
}

void World::RunStarts() {
    // The two lists trade places and keep their capacity; starts queued by a Start wait
    // for the next call, as before.
    std::vector<Ref<Behaviour>> queue = std::move(startSpare_);
    queue.clear();
    queue.swap(startQueue_);
    for (auto& r : queue) {
        Behaviour* b = r.Get();
        if (!b) continue;
        // Cleared even if Start is not run now, so a behaviour that is disabled at this moment can
        // be queued again when it is next enabled.
        b->startQueued_ = false;
        if (b->started_) continue;
        if (b->isActiveAndEnabled()) {
            b->started_ = true;
            b->Start();
        }
    }
    queue.clear();
    startSpare_ = std::move(queue);
}

void World::RunUpdate() {
    RunHook(kUpdatePhase, &Behaviour::Update);
    // Routines: after the per-frame hooks.
    const float t = Time::time(), rt = Time::unscaledTime();
    // Walks the full registry, since a behaviour without an Update hook may still have routines.
    // Only the object has to be active, so routines go on while their behaviour is disabled.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->routines_ && b->routines_->Count() > 0 && b->gameObject()->activeInHierarchy())
            b->routines_->Tick(t, rt);
    }
}

void World::RunLateUpdate() {
    RunHook(kLateUpdatePhase, &Behaviour::LateUpdate);
}

void World::ProcessDestroys(float gameTime) {
    lastGameTime_ = gameTime;
    if (!timedDestroy_.empty()) {
        std::vector<Timed> due;
        for (auto it = timedDestroy_.begin(); it != timedDestroy_.end();) {
            // Entries whose target is already gone are taken out too, whatever their time.
            if (it->at <= gameTime || !it->target) {
                due.push_back(*it);
                it = timedDestroy_.erase(it);
            } else {
                ++it;
            }
        }
        // Without a delay, Destroy puts these in the pending queue, so they go in this same call.
        for (auto& d : due)
            if (Object* o = d.target.Get()) Destroy(o);
    }
    // Goes by index because a hook may call Destroy and lengthen the queue; those objects are
    // destroyed in this pass as well.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i)
        if (Object* o = pendingDestroy_[i].Get()) DestroyNow(o);
    pendingDestroy_.clear();
    Compact();
}

namespace {
// Drops the emptied slots and tells each behaviour its new place.
template <class IndexOf>
void CloseHoles(std::vector<Behaviour*>& list, IndexOf indexOf) {
    // Keeps the order: from a, null, c the entry c moves from place 2 to 1, and its stored index
    // follows.
    std::erase(list, nullptr);
    for (size_t i = 0; i < list.size(); ++i)
        indexOf(list[i]) = static_cast<int>(i);
}
}  // namespace

void World::Compact() {
    // The registry and the phase lists are scanned only if a slot was emptied since the last time.
    if (registryHoles_)
        CloseHoles(behaviours_, [](Behaviour* b) -> int& { return b->registryIndex_; });
    if (hookHoles_)
        for (int p = 0; p < 3; ++p)
            CloseHoles(hooked_[p], [p](Behaviour* b) -> int& { return b->hookIndex_[p]; });
    registryHoles_ = hookHoles_ = false;
}

void World::BroadcastFocus(bool focused) {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Runs(behaviours_[i])) behaviours_[i]->OnApplicationFocus(focused);
}

void World::BroadcastPause(bool paused) {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Runs(behaviours_[i])) behaviours_[i]->OnApplicationPause(paused);
}

void World::BroadcastQuit() {
    const size_t n = behaviours_.size();
    // Unlike focus and pause, quit also reaches behaviours that are disabled or inactive.
    for (size_t i = 0; i < n; ++i)
        if (behaviours_[i]) behaviours_[i]->OnApplicationQuit();
}

void World::DestroyAll() {
    // Asks again after each unload, so a scene created by a hook is unloaded too. Survivors go
    // last and outlive the ordinary scenes.
    while (!scenes_.empty())
        UnloadSceneNow(scenes_.back().get());
    UnloadSceneNow(survivors_.get());
    // Unloading cleared the flag, but this scene stays in use.
    survivors_->loaded_ = true;
    pendingDestroy_.clear();
    timedDestroy_.clear();
    startQueue_.clear();
    Compact();
    active_ = nullptr;
}

int World::liveBehaviourCount() const {
    int n = 0;
    // Emptied slots stay in the list until Compact, so its size alone would count too many.
    for (auto* b : behaviours_)
        n += b ? 1 : 0;
    return n;
}

}  // namespace engine
