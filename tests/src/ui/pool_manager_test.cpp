/*
 * Takes objects from PoolManager by name and type, gives them back at once or after a delay, and
 * checks what the next request gets. A released object is deactivated and waits in the free list
 * of its name until a request takes it out and activates it. The harness and scene come up before
 * the manager is asked for in each test.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "src/ui/pool_manager.h"
#include "tests/src/ui/ui_test_panel.h"

namespace {

using namespace engine;
using game::PoolManager;
using game::PoolType;

TEST(PoolManager, AReleasedObjectIsReusedAndTheTemplateLoadsOnce) {
    engine::testing::Harness h(uitest::UiOptions());
    h.NewScene();
    auto* pool = PoolManager::Instance();
    GameObject* parent = GameObject::Create("parent");
    GameObject* a = pool->CreatePool("tanshe_hit", PoolType::Effect, parent->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "tanshe_hit");
    EXPECT_EQ(a->transform()->localPosition(), Vector3(1, 2, 3));  // the template's pose
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    pool->RecycleObj(a, true);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    GameObject* b = pool->CreatePool("tanshe_hit", PoolType::Effect, parent->transform());
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->activeSelf());
    // The only pooled object is in use, so a second one has to be made; the load count still stays
    // at 1 because both come from the same template.
    GameObject* c = pool->CreatePool("tanshe_hit", PoolType::Effect, nullptr);
    EXPECT_NE(c, a);
    EXPECT_EQ(pool->templateLoads, 1);
}

TEST(PoolManager, AFreeObjectDestroyedWithItsSceneIsSkipped) {
    engine::testing::Harness h(uitest::UiOptions());
    Scene* first = h.NewScene("First");
    auto* pool = PoolManager::Instance();
    GameObject* a = pool->CreatePool("tanshe_hit", PoolType::Effect, nullptr);
    pool->RecycleObj(a, false);
    // The pool's entry outlives the object, which goes with its scene; the next request must not
    // hand out that dead entry.
    Ref<GameObject> old(a);
    h.NewScene("Second");
    h.world().UnloadSceneNow(first);
    ASSERT_FALSE(old);
    GameObject* parent = GameObject::Create("parent");
    GameObject* fresh = pool->CreatePool("tanshe_hit", PoolType::Effect, parent->transform());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->transform()->parent(), parent->transform());
    // Empty shows that the dead entry was taken out of the list, not merely passed over.
    EXPECT_TRUE(pool->_poolDic["tanshe_hit"].empty());
}

TEST(PoolManager, TimedReleaseWaitsForGameTime) {
    engine::testing::Harness h(uitest::UiOptions());
    h.NewScene();
    auto* pool = PoolManager::Instance();
    GameObject* a = pool->CreatePool("tanshe_hit", PoolType::Effect, nullptr);
    pool->TimingRecycleObj(5, a, false);
    Time::SetTimeScale(0.0f);
    h.StepSeconds(8.0f);
    EXPECT_TRUE(a->activeSelf());  // time stands still
    Time::SetTimeScale(1.0f);
    // The 8 s at scale 0 counted for nothing, so 4.9 s leaves 0.1 s of the 5 s; the next 0.25 s
    // goes past the end.
    h.StepSeconds(4.9f);
    EXPECT_TRUE(a->activeSelf());
    h.StepSeconds(0.25f);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(pool->_lis_AwaitRecycle.empty());
    EXPECT_EQ(pool->CreatePool("tanshe_hit", PoolType::Effect, nullptr), a);
}

TEST(PoolManager, AMissingResourceLogsAndAnswersNone) {
    engine::testing::Harness h(uitest::UiOptions());
    h.NewScene();
    // The type and the name together form the resource path, as the logged text shows. The match
    // is exact, spaces included.
    EXPECT_EQ(PoolManager::Instance()->CreatePool("nothing", PoolType::Bullet, nullptr), nullptr);
    EXPECT_TRUE(h.log().Contains("创建  <Entities/Prefabs/Bullet/nothing>  物体失败"));
}

}  // namespace
