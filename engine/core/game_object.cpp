/*
 * Builds and tears down nodes of the object tree and routes component creation, activation and
 * by-name messages. Each node owns its components and children through unique_ptr, and transform_
 * is a plain pointer into the component list. Both AddComponent forms end in Attach, which
 * notifies the current World only for a node that sits in a scene and is no prefab template;
 * SetActive applies the same test.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scratch_lists.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    // The Transform is linked by hand, not through Attach, so Index() and OnAttach() are not
    // called here.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components, so nothing sees a half-destroyed parent.
    children_.clear();
    // Every component is marked, newest first, before clear() frees the first one.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        (*it)->MarkDestroyed();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World& w = World::Current();
    return w.Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* GameObject::Find(std::string_view pathOrName) {
    return World::Current().FindByPath(pathOrName);
}

// A bad value is logged and the old layer stays: 31 is accepted, 32 is not.
void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer {} of \"{}\" is outside 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& c : children_)
        c->SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!isAsset_ && scene_)
        if (World* w = World::CurrentOrNull()) w->RefreshActive(this);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.factory) {
        Log::Error("component type {} cannot be created", type.name);
        return nullptr;
    }
    auto c = type.factory();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->IsDestroyed() && c->GetType().IsA(type)) return c.get();
    return nullptr;
}

// The owner is set and the component stored before Index() and OnAttach() run, so both can reach
// the game object. The raw pointer outlives the move and any regrowth of the vector.
void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    raw->Index();
    raw->OnAttach();
    if (!isAsset_ && scene_)
        if (World* w = World::CurrentOrNull()) w->OnComponentAttached(raw);
}

int GameObject::SendMessage(const std::string& method, const MessageArg& arg) {
    int n = 0;
    // A handler may add components: walk a snapshot.
    auto refs = ScratchLists<Ref<Component>>::Shared().Take();
    for (auto& c : components_)
        refs->emplace_back(c.get());
    // Refs that have become null by their turn are skipped, and components added by a handler miss
    // this message.
    for (auto& r : *refs)
        if (Component* c = r.Get()) n += c->InvokeMessage(method, arg) ? 1 : 0;
    return n;
}

GameObject* GameObject::parentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_)
        c->SetSceneRecursive(scene);
}

}  // namespace engine
