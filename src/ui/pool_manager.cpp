/*
 * Hands out scene objects by name, preferring a released one over building a new one from its
 * prefab. RecycleObj files an object in _poolDic under the object's own name, and CreatePool
 * searches there by the name asked for, so an object that is renamed while in use ends up in
 * another list. TimingRecycleObj queues objects for later release; a single routine works through
 * the queue with UpdateRecycleList and ends when it is empty.
 */
#include "src/ui/pool_manager.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/config/string_template.h"
#include "src/shooting/sk_tools.h"
#include "src/ui/ugui_atlas.h"

namespace game {

using engine::GameObject;

RAILSHOT_REGISTER_COMPONENT(PoolManager)

const char* PoolFolder(PoolType type) {
    switch (type) {
        case PoolType::Weapon:
            return "Entities/Prefabs/Weapon/";
        case PoolType::Effect:
            return "Effect/Prefabs/";
        case PoolType::Map:
            return "Entities/Prefabs/map/";
        case PoolType::Bullet:
            return "Entities/Prefabs/Bullet/";
        case PoolType::Pendant_ui:
            return "Entities/Prefabs/Pendant_ui/";
        // These kinds add no folder, so the name must already be the whole resource path, as it is
        // for panels.
        case PoolType::None:
        case PoolType::Land:
        case PoolType::Pendant:
        default:
            return "";
    }
}

GameObject* PoolManager::CreatePool(const std::string& objName, PoolType type,
                                    engine::Transform* parent) {
    auto free = _poolDic.find(objName);
    // Each entry is taken off the list before it is checked, so dead references are used up on the
    // way. The loop ends with a usable object or with an empty list, and then a new object is
    // built.
    while (free != _poolDic.end() && !free->second.empty()) {
        engine::Ref<GameObject> first = free->second.front();
        free->second.erase(free->second.begin());
        GameObject* obj = first.Get();
        if (!obj || obj->IsDestroyPending()) continue;  // gone with its scene meanwhile
        // Apart from being active and its parent, a reused object keeps the state it was released
        // with; callers must reset the rest. A null `parent` leaves it where it was.
        obj->SetActive(true);
        if (parent) obj->transform()->SetParent(parent, true);
        return obj;
    }
    std::shared_ptr<engine::Prefab> prefab;
    // The key is the name without its folder, as in _poolDic, so a name has to mean the same
    // prefab for every PoolType it is used with.
    if (auto it = _prefabs.find(objName); it != _prefabs.end()) prefab = it->second;
    if (!prefab) {
        const std::string path = std::string(PoolFolder(type)) + objName;
        // A failed load is not remembered, so the next request for the name tries again and logs
        // again.
        if (engine::Resources::Exists(path, {".json"})) prefab = engine::Prefab::Load(path);
        if (!prefab) {
            engine::Log::Error("创建  <{}>  物体失败", path);
            return nullptr;
        }
        ++templateLoads;
        _prefabs[objName] = prefab;
    }
    GameObject* obj = engine::Instantiate(*prefab, parent);
    if (!obj) return nullptr;
    Localize(obj);
    obj->SetName(objName);
    return obj;
}

void PoolManager::Localize(GameObject* root) {
    if (!root) return;
    for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true)) {
        const std::string& name = t->gameObject()->name();
        // The whole object name, "@" included, is the key into the string table. A text without a
        // record keeps what the prefab gave it.
        if (name.empty() || name[0] != '@') continue;
        if (auto rec = StringTemplate::Tem(name)) SKTools::SetText(t, rec->text, true);
    }
    for (engine::Image* img : root->GetComponentsInChildren<engine::Image>(true)) {
        const std::string& name = img->gameObject()->name();
        if (name.empty() || name[0] != '@') continue;
        // For an image the record's text is the name of a sprite in the Game atlas, not something
        // to display.
        if (auto rec = StringTemplate::Tem(name))
            img->sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, rec->text);
    }
}

void PoolManager::RecycleObj(GameObject* obj, bool isNullParent) {
    if (!engine::Alive(obj)) return;
    obj->SetActive(false);
    if (isNullParent) obj->transform()->SetParent(nullptr, true);
    auto& list = _poolDic[obj->name()];
    // An object released twice, say by hand and then by its timer, must be listed once, or
    // CreatePool would give it to two users at the same time.
    for (auto& r : list)
        if (r.Get() == obj) return;  // already free
    list.emplace_back(obj);
}

GameObject* PoolManager::SpawnEffectAt(const std::string& name, const engine::Vector3& position,
                                       float seconds, engine::Transform* parent) {
    PoolManager* pool = Instance();
    if (!pool || name.empty()) return nullptr;
    GameObject* fx = pool->CreatePool(name, PoolType::Effect, parent);
    if (!fx) return nullptr;
    // Set after CreatePool has chosen the parent, so the world position holds for new and reused
    // effects under whatever parent.
    fx->transform()->SetPosition(position);
    pool->TimingRecycleObj(seconds, fx);
    return fx;
}

void PoolManager::TimingRecycleObj(float dtime, GameObject* pool, bool isNullParent) {
    _lis_AwaitRecycle.push_back(
        {dtime, engine::Time::time(), isNullParent, engine::Ref<GameObject>(pool)});
    // One routine serves all waiting objects; a call made while it runs only adds to the queue.
    if (recycling_) return;
    // Set before the start, since the routine stops when it finds this false.
    recycling_ = true;
    Routines().Stop(recycleRoutine_);
    recycleRoutine_ = Routines().Start([](PoolManager* self) -> engine::Routine {
        for (;;) {
            self->UpdateRecycleList();
            if (!self->recycling_) co_return;
            co_await engine::WaitSeconds{0.1f};
        }
    }(this));
}

void PoolManager::UpdateRecycleList() {
    const float now = engine::Time::time();
    _cancellation = static_cast<int>(_lis_AwaitRecycle.size());
    for (size_t i = 0; i < _lis_AwaitRecycle.size();) {
        AwaitRecycle& r = _lis_AwaitRecycle[i];
        // The wait must be exceeded and is only tested at each step, so an object due after 1 s
        // can go back roughly 0.1 s late.
        if (now - r.StartTime > r.AwaitTime) {
            GameObject* obj = r.Pool.Get();
            if (r.IsNullParent && obj) obj->transform()->SetParent(nullptr, true);
            RecycleObj(obj, false);
            // Erasing moves the next entry to index i, which is why i advances only in the other
            // branch. `r` must not be used after this.
            _lis_AwaitRecycle.erase(_lis_AwaitRecycle.begin() + static_cast<long>(i));
            --_cancellation;
        } else {
            ++i;
        }
    }
    // Ends the routine after this pass; the next TimingRecycleObj starts a new one.
    if (_lis_AwaitRecycle.empty()) recycling_ = false;
}

void PoolManager::DestroyAllObj() {
    // Reaches released objects only, since those in use are not in _poolDic. The loaded prefabs
    // stay in _prefabs.
    for (auto& [name, list] : _poolDic)
        for (auto& r : list)
            if (GameObject* g = r.Get()) engine::Destroy(g);
    _poolDic.clear();
}

void PoolManager::DestroyObj(GameObject* obj) {
    if (!obj) return;
    // Drops the object from the free list of its name, along with dead entries found there, before
    // it is destroyed.
    if (auto it = _poolDic.find(obj->name()); it != _poolDic.end())
        std::erase_if(it->second, [obj](const engine::Ref<GameObject>& r) {
            return r.Get() == obj || !r.Get();
        });
    engine::Destroy(obj);
}

}  // namespace game
