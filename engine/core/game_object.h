#pragma once
// A named object in a scene with a transform and components. Game objects own
// their children; scenes own the root objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Creates an active object in the active scene, or under a parent.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // First object with this name or path ("UICanva/Canvas") in the loaded scenes.
    static GameObject* Find(std::string_view pathOrName);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31
    void SetLayerRecursively(int layer);
    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Survives replacing scene loads (only meaningful on root objects).
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    // Not written by scene dumps and never saved.
    bool notSaved = false;
    // Part of a loaded prefab template rather than a scene.
    bool isAsset() const { return isAsset_; }

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    // Calls f(T&) for each live component of the kind, in order, without making a list;
    // components that f adds are visited too.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->IsDestroyed()) continue;
            if (auto* t = ComponentAs<T>(c)) f(*t);
        }
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parentObject())
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named method on every component that registered it; answers how
    // many did.
    int SendMessage(const std::string& method, const MessageArg& arg = {});

    GameObject* parentObject() const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class Prefab;
    friend class PrefabBuilder;

    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        ForEachComponent<T>([&out](T& t) { out.push_back(&t); });
        for (const auto& child : children_)
            child->CollectInChildren<T>(out, includeInactive);
    }
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in a scene under active parents
    bool dontDestroyOnLoad_ = false;
    bool isAsset_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// References to objects, transforms and components: in content, the path of the
// target relative to the prefab or scene root ("" is the root itself), or null.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* kKind = "reference";
    static bool Read(void* f, const Json& j, ReadContext& ctx) {
        auto* ref = static_cast<Ref<T>*>(f);
        ref->Reset();
        if (j.is_null()) return true;
        if (!j.is_string()) return false;
        detail::AddRefFixup(ctx, j.get<std::string>(), [ref](GameObject* g) {
            if constexpr (std::is_same_v<T, GameObject>) {
                ref->Reset(g);
                return true;
            } else if constexpr (std::is_same_v<T, Transform>) {
                ref->Reset(g->transform());
                return true;
            } else {
                T* c = g->GetComponent<T>();
                ref->Reset(c);
                return c != nullptr;
            }
        });
        return true;
    }
    static void Write(const void* f, Json& j, WriteContext& ctx) {
        const T* t = static_cast<const Ref<T>*>(f)->Get();
        if constexpr (std::is_same_v<T, GameObject>)
            detail::WriteRef(t, j, ctx);
        else
            detail::WriteRef(t ? t->gameObject() : nullptr, j, ctx);
    }
    static void Copy(void* d, const void* s, CopyContext& ctx) {
        T* src = static_cast<const Ref<T>*>(s)->Get();
        static_cast<Ref<T>*>(d)->Reset(static_cast<T*>(ctx.Remap(src)));
    }
};

}  // namespace engine
