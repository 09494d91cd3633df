#pragma once
// Builds scene objects from resources by name and keeps released ones for reuse.
// A new object is named after the name asked for and its "@" texts and images are
// filled from the string table; a reused one is not filled again. Timed release
// counts game time in 0.1 s steps.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/singleton.h"
#include "src/ui/pool_type.h"

namespace game {

class PoolManager : public engine::Singleton<PoolManager> {
    RAILSHOT_COMPONENT(PoolManager, engine::Singleton<PoolManager>)
  public:
    struct AwaitRecycle {
        float AwaitTime = 0;  // seconds
        float StartTime = 0;  // game time
        bool IsNullParent = false;
        engine::Ref<engine::GameObject> Pool;
    };

    // None (logged) when there is no resource of that name.
    engine::GameObject* CreatePool(const std::string& objName, PoolType type,
                                   engine::Transform* parent);
    engine::GameObject* CreatePool(const std::string& objName, engine::Transform* parent) {
        return CreatePool(objName, PoolType::None, parent);
    }
    void RecycleObj(engine::GameObject* obj, bool isNullParent = false);
    void TimingRecycleObj(float dtime, engine::GameObject* pool, bool isNullParent = false);
    void UpdateRecycleList();
    // A pooled effect placed at `position` (world) and taken back after `seconds`; none
    // when there is no pool, no name or no such resource.
    static engine::GameObject* SpawnEffectAt(const std::string& name,
                                             const engine::Vector3& position, float seconds,
                                             engine::Transform* parent = nullptr);
    void DestroyAllObj();
    void DestroyObj(engine::GameObject* obj);

    // Fills the "@" texts and images below an object from the string table.
    static void Localize(engine::GameObject* root);

    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> _poolDic;
    std::map<std::string, std::shared_ptr<engine::Prefab>> _prefabs;
    std::vector<AwaitRecycle> _lis_AwaitRecycle;
    std::vector<int> _lis_cancellation;
    int _cancellation = 0;
    int templateLoads = 0;  // resources loaded so far (each name once)

  private:
    bool recycling_ = false;
    engine::RoutineId recycleRoutine_ = 0;
};

}  // namespace game
