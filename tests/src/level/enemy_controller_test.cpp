// Enemies placed under a node: entries, the move-type table, hit pauses, the firing
// cycle and a death that is reported once, with aircraft brought down with their riders.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animator_controller.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "src/archive/goods_manager.h"
#include "src/config/fire_rate.h"
#include "src/level/enemy_controller.h"
#include "src/shooting/bullet_controller.h"
#include "tests/src/level/level_fixture.h"

namespace game::leveltest {
namespace {

using MT = EnemyController::MoveType;
using CT = EnemyController::CreateType;

// Places enemies the way a level does: a root with a track and a cart, the enemy riding the cart,
// and a controller on the root. All placements in a test report to the same list of deaths, one
// boss flag per report, so a test that loops over rows has to clear it or count the total.
class Enemies : public LevelFixture {
  protected:
    Enemies() {
        auto* p = engine::GameObject::Create("player");
        p->transform()->SetPosition({0, 1.5f, -10});
        player = p->AddComponent<CharacterController>();
        player->tran_HitTarget.Reset(p->transform());
    }

    // A placement with a straight track of `length` units along X.
    EnemyController* Place(MT move, EnemyType arm = EnemyType::Land, float length = 2,
                           CT create = CT::None, engine::Vector3 at = {0, 0, 0}) {
        auto* root = engine::GameObject::Create("placement");
        root->transform()->SetPosition(at);
        auto* path = engine::GameObject::Create("Path", root->transform())
                         ->AddComponent<engine::DollyPath>();
        // With smoothing off and two points the track is a straight line, so the cart's position
        // can be compared with the length in units.
        path->smooth = false;
        path->waypoints = {{{0, 0, 0}}, {{length, 0, 0}}};
        auto* cart = engine::GameObject::Create("Move", root->transform());
        cart->AddComponent<engine::DollyCart>();
        // An aircraft goes between the cart and the enemy. It must exist before the enemy is
        // parented, because the carrier is then looked up by name.
        if (arm == EnemyType::Air) {
            auto* plane = engine::GameObject::Create("plane_emeny_helicopter", cart->transform());
            plane->SetLayer(PlaneController::kLayer);
            plane->AddComponent<PlaneController>();
        }
        CharacterEnemy* e = MakeEnemy(at);
        e->b_Start = false;  // the placement starts it
        e->gameObject()->SetName("ch_enemy");
        engine::Transform* carrier = arm == EnemyType::Air
                                         ? cart->transform()->Find("plane_emeny_helicopter")
                                         : cart->transform();
        e->transform()->SetParent(carrier, false);
        auto* anim = e->gameObject()->AddComponent<engine::Animator>();
        anim->SetController(engine::Resources::Load<engine::AnimatorController>(
            "Entities/Animation/Enemy/ch_enemy"));
        e->an_CharacterAn.Reset(anim);
        // Needs the animator assigned just above. A test that swaps the weapon calls this again.
        e->SetFireRate();
        auto* c = root->AddComponent<EnemyController>();
        c->en_MoveType = move;
        c->en_ArmServices = arm;
        c->en_CreateType = create;
        c->UpdateModule();  // again, with the fields a prefab would have set before waking
        c->sPlayer.Reset(player);
        c->ED_OnDie.Add([this](bool boss) { deaths.push_back(boss); });
        return c;
    }
    // Fighting is the lasting state, up through the pauses between bursts. Shooting below reads
    // the animator flag that goes up and down with each burst.
    static bool Fighting(EnemyController* c) { return c->sEnemy->b_combat; }
    static bool Shooting(EnemyController* c) {
        return c->sEnemy->an_CharacterAn->GetBool("b_shoting");
    }

    CharacterController* player = nullptr;
    std::vector<bool> deaths;
};

TEST_F(Enemies, EachMoveTypeStartsReactsAndEndsItsTrackAsTheTableSays) {
    const struct Row {
        const char* name;
        MT type;
        bool movingAtStart, fightingAtStart, hit, movingAtEnd, fightingAtEnd;
    } rows[] = {
        {"none", MT::None, false, false, true, false, false},
        {"combat", MT::Combat, false, true, true, false, true},
        {"standby", MT::Standby, false, false, false, false, false},
        {"standby, hit", MT::Standby, false, false, true, false, true},
        {"standby-occupation", MT::Standby_Occupation, false, false, false, false, false},
        {"standby-occupation, hit: runs and fights", MT::Standby_Occupation, false, false, true,
         false, true},
        {"patrol", MT::Patrol, true, false, false, true, false},
        {"patrol, hit while walking: walks on", MT::Patrol, true, false, true, true, false},
        {"occupation", MT::Occupation, true, false, false, false, true},
        {"patrol-occupation-combat, unmarked", MT::Patrol_Occupation_Combat, true, false, false,
         true, false},
    };
    // Each row gets a new placement, is checked shortly after its start, may take one light hit,
    // and is checked again once its track has had time to end.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EnemyController* c = Place(r.type);
        c->ReadyComplete();
        h.StepSeconds(0.1f);
        EXPECT_EQ(c->b_Moveing, r.movingAtStart);
        EXPECT_EQ(Fighting(c), r.fightingAtStart);
        if (r.hit) c->sEnemy->DoImpactForce(1, 0, 0, PropertyType::None);
        // A walker moves at speed 1, so a track of 2 units takes 2 s. Six seconds leave room for
        // that and for the pause of less than 2 s that a hit causes.
        h.StepSeconds(6.0f);
        EXPECT_EQ(c->b_Moveing, r.movingAtEnd);
        EXPECT_EQ(Fighting(c), r.fightingAtEnd);
        // A standby-occupation enemy stands still at first and runs its track when hit, so the
        // start column alone would miss it. The limit of 1.8 leaves a little slack below the
        // track's 2 units.
        if (r.movingAtStart || (r.hit && r.type == MT::Standby_Occupation)) {
            EXPECT_GT(c->sDollyCart->position, 1.8f) << "ran its track";
        }
        engine::Destroy(c->gameObject());
        h.StepFrames(1);
    }
}

// Starts three entries side by side and uses b_CanPlayHit as the sign that an entry is over. With
// no entry type it is over within ReadyComplete, before a frame is stepped.
TEST_F(Enemies, EntriesEndWhenTheirAnimationOrEffectDoes) {
    EnemyController* chute = Place(MT::Combat, EnemyType::Land, 2, CT::Parachute);
    EnemyController* effect = Place(MT::Combat, EnemyType::Land, 2, CT::Effect);
    effect->str_EffectName = "explosion_barrel";
    EnemyController* plain = Place(MT::Combat, EnemyType::Land, 2, CT::None);
    for (EnemyController* c : {chute, effect, plain})
        c->ReadyComplete();
    EXPECT_TRUE(plain->sEnemy->b_CanPlayHit);
    EXPECT_FALSE(effect->sEnemy->b_CanPlayHit);
    EXPECT_FALSE(chute->sEnemy->b_CanPlayHit);
    // Just past the 0.2 s the effect entry takes, while the parachute is still coming down.
    h.StepSeconds(0.25f);
    EXPECT_TRUE(effect->sEnemy->b_CanPlayHit) << "0.2 s after its effect";
    EXPECT_FALSE(chute->sEnemy->b_CanPlayHit);
    // Calling the handler by hand ends the entry without waiting for the clip. A later test lets
    // the clip itself run out.
    chute->sEnemy->CreateAnimatorEnd();  // the landing clip's event
    EXPECT_TRUE(chute->sEnemy->b_CanPlayHit);
    EXPECT_TRUE(Fighting(chute));
    EXPECT_TRUE(chute->sEnemy->b_Start) << "damageable from its entry";
}

TEST_F(Enemies, ARopeEntryShowsTheBodyWhenTheSlideStartsAndRidesTheCartAfter) {
    EnemyController* c = Place(MT::Combat, EnemyType::Land, 2, CT::LineDown);
    // The rope is added after the controller has already gathered its parts, so UpdateModule has
    // to run again below to find it and move it under its own node.
    auto* rope = engine::GameObject::Create("plane_emeny_linedown", c->transform());
    rope->AddComponent<engine::Animator>()->SetController(
        engine::Resources::Load<engine::AnimatorController>("Entities/Animation/Enemy/ch_enemy"));
    // Stands in for the visible body, so hiding and showing can be read from its active flag.
    auto* rig = engine::GameObject::Create("rig", c->sEnemy->transform());
    c->sEnemy->go_rig.Reset(rig);
    c->sEnemy->transform()->SetParent(c->transform(),
                                      true);  // hangs from the aircraft, not the cart
    c->UpdateModule();
    ASSERT_TRUE(c->ae_LineDown);
    EXPECT_EQ(rope->transform()->parent()->gameObject()->name(), "LineDown");
    c->ReadyComplete();
    EXPECT_FALSE(rig->activeSelf()) << "hidden until the slide starts";
    // Starting the slide shows the body but does not end the entry. That takes the landing event
    // below, which also moves the enemy onto the cart.
    c->ae_LineDown->DoCallBackEvent("StartLineDown");  // the rope clip's event
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_FALSE(c->sEnemy->b_CanPlayHit);
    c->sEnemy->CreateAnimatorEnd();  // landed
    EXPECT_EQ(c->sEnemy->transform()->parent(), c->sDollyCart->transform());
    EXPECT_TRUE(c->sEnemy->b_CanPlayHit);
    EXPECT_TRUE(Fighting(c));
}

// The move type is None, which keeps a land enemy still, yet a helicopter rider flies and fights.
// The arm type decides here. Place adds an aircraft for Air alone, so this rider hangs straight
// from the cart.
TEST_F(Enemies, AHelicopterRiderFliesItsTrackFiringAndFallsFreeAtDeath) {
    EnemyController* c = Place(MT::None, EnemyType::Helicopter, 10);
    c->ReadyComplete();
    h.StepSeconds(1.0f);
    EXPECT_TRUE(c->b_Moveing);
    EXPECT_GT(c->sDollyCart->position, 0.8f);
    EXPECT_TRUE(Fighting(c));
    c->sEnemy->DoImpactForce(5000, 0, 0, PropertyType::None);
    // The new parent is the placement root, so the body no longer follows the moving cart.
    EXPECT_EQ(c->sEnemy->transform()->parent(), c->transform()) << "out of its carrier";
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(Enemies, AParachuteEntryEndsWhenTheLandingAnimationDoes) {
    EnemyController* c = Place(MT::Combat, EnemyType::Land, 2, CT::Parachute);
    c->ReadyComplete();
    h.StepFrames(2);
    EXPECT_TRUE(c->sEnemy->an_CharacterAn->IsName("Parachute"));
    EXPECT_FALSE(c->sEnemy->b_CanPlayHit);
    // Nothing calls the landing handler here, so the entry can end only if the animation gets
    // there by itself. The 5 s are a limit, not the expected time.
    EXPECT_TRUE(h.StepUntil([&] { return c->sEnemy->b_CanPlayHit; }, 5.0f)) << "the clip ran out";
    EXPECT_TRUE(Fighting(c));
}

TEST_F(Enemies, ParachuteAndRopeEntriesDescendOntoTheirSpotThenTakeTheirMoveType) {
    const struct Row {
        const char* name;
        CT create;
        float height, seconds;
    } rows[] = {
        {"parachute", CT::Parachute, EnemyController::kParachuteHeight,
         EnemyController::kParachuteSeconds},
        {"rope", CT::LineDown, EnemyController::kRopeHeight, EnemyController::kRopeSeconds},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EnemyController* c = Place(MT::Combat, EnemyType::Land, 2, r.create);
        // Starts inactive so that the check after ReadyComplete proves the entry switched it on.
        auto* carrier = engine::GameObject::Create("carrier", c->transform());
        carrier->SetActive(false);
        c->go_Carrier.Reset(carrier);
        if (r.create == CT::LineDown) {
            engine::GameObject::Create("plane_emeny_linedown", c->transform());
            c->sEnemy->transform()->SetParent(c->transform(), true);
            c->UpdateModule();  // the rope gets its unrolling clip, which starts the slide
        }
        // Taken from the cart before the entry begins. Heights are measured from this point, and
        // the enemy must land on it.
        const engine::Vector3 foot = c->sDollyCart->transform()->position();
        auto height = [&] { return c->sEnemy->transform()->position().y - foot.y; };
        c->ReadyComplete();
        EXPECT_TRUE(carrier->activeSelf()) << "its aircraft brings it";
        // Waits for the high point instead of assuming it is reached in the first frame, which
        // gives the half-time check below a known start.
        ASSERT_TRUE(h.StepUntil([&] { return height() > 0.9f * r.height; }, 2.0f)) << "starts high";
        // Half-way through the time the height must lie between 20% and 80%. The wide band allows
        // for an uneven descent but rules out a jump straight to the ground or a late drop.
        h.StepSeconds(0.5f * r.seconds);
        EXPECT_GT(height(), 0.2f * r.height) << "mid-way";
        EXPECT_LT(height(), 0.8f * r.height) << "mid-way";
        EXPECT_FALSE(c->sEnemy->b_CanPlayHit) << "still entering";
        // Half the descent has passed, so a limit of one full duration leaves about half of it
        // spare.
        ASSERT_TRUE(h.StepUntil([&] { return c->sEnemy->b_CanPlayHit; }, r.seconds));
        EXPECT_LT(glm::distance(c->sEnemy->transform()->position(), foot), 0.01f) << "on its spot";
        EXPECT_TRUE(Fighting(c)) << "then its move type";
        h.StepSeconds(EnemyController::kCarrierSeconds + 0.5f);
        EXPECT_FALSE(carrier->activeSelf()) << "its aircraft has gone";
        engine::Destroy(c->gameObject());
        h.StepFrames(1);
    }
}

// Covers death on either side of ReadyComplete: while the delay is running, and before the
// controller was started at all. Both must give one report and cancel the entry.
TEST_F(Enemies, OneKilledBeforeItsEntryIsReportedOnceAndNeverEnters) {
    const struct Row {
        const char* name;
        bool beforeItsStop;
    } rows[] = {{"waiting for its delay", false}, {"before its stop started", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EnemyController* c = Place(MT::Combat);
        c->f_Delay = 2.0f;
        // As an aircraft shot down or the developer key kill it: straight to its death.
        if (r.beforeItsStop) c->sEnemy->CharacterDie(nullptr);
        c->ReadyComplete();
        h.StepSeconds(0.5f);
        if (!r.beforeItsStop) c->sEnemy->CharacterDie(nullptr);
        EXPECT_EQ(deaths.size(), 1u);
        // With the 0.5 s above this makes 3.5 s, well past the 2 s delay, so an entry that had not
        // been cancelled would show by now.
        h.StepSeconds(3.0f);
        EXPECT_EQ(deaths.size(), 1u);
        EXPECT_FALSE(c->sEnemy->b_CanPlayHit) << "never entered";
        EXPECT_FALSE(Fighting(c));
        // The list is shared by the rows, and the next one expects to count from zero.
        deaths.clear();
        engine::Destroy(c->gameObject());
        h.StepFrames(1);
    }
}

// The checks stand at 2.4 s and 2.6 s, on either side of the 2.5 s delay. The placement is
// inactive meanwhile, so the wait must go on without the object being active.
TEST_F(Enemies, ADelayedEnemyStaysHiddenUntilItsTime) {
    EnemyController* c = Place(MT::Standby);
    c->f_Delay = 2.5f;
    c->ReadyComplete();
    h.StepSeconds(2.4f);
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_FALSE(c->sEnemy->b_Start);
    h.StepSeconds(0.2f);
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_TRUE(c->sEnemy->b_Start);
}

TEST_F(Enemies, AHitPausesAWalkerFromTheLastHitAndNeverAnothersResume) {
    // At speed 1 a track of 30 units outlasts the test, so a speed of 0 means a pause and not the
    // end of the track.
    EnemyController* a = Place(MT::Patrol, EnemyType::Land, 30);
    EnemyController* b = Place(MT::Patrol, EnemyType::Land, 30, CT::None, {0, 0, 5});
    a->ReadyComplete();
    b->ReadyComplete();
    h.StepSeconds(0.1f);
    a->sEnemy->DoImpactForce(1, 0, 0, PropertyType::None);
    EXPECT_EQ(a->sDollyCart->speed, 0);
    h.StepSeconds(1.0f);
    b->sEnemy->DoImpactForce(1, 0, 0, PropertyType::None);
    // Shows that each enemy has its own timer. One shared by both would have been restarted by b's
    // hit and would still hold a here.
    h.StepSeconds(0.8f);  // 1.8 s after a's hit, 0.8 s after b's
    EXPECT_EQ(a->sDollyCart->speed, 1) << "b's pause left a's resume alone";
    EXPECT_EQ(b->sDollyCart->speed, 0);
    // This second hit starts a new pause. After 1.0 s a still stands, while b, now 1.8 s past its
    // own hit, walks again.
    a->sEnemy->DoImpactForce(1, 0, 0, PropertyType::None);
    h.StepSeconds(1.0f);
    EXPECT_EQ(b->sDollyCart->speed, 1);
    EXPECT_EQ(a->sDollyCart->speed, 0);
    h.StepSeconds(0.8f);
    EXPECT_EQ(a->sDollyCart->speed, 1) << "1.7 s from the second hit";
    // The animator's speed has to come back together with the cart's, or the body would slide
    // along without walking.
    EXPECT_EQ(a->sEnemy->an_CharacterAn->GetFloat("f_speed"), 1);
}

TEST_F(Enemies, OneFiringCycleOfBurstsHoweverOftenTheEnemyIsHit) {
    EnemyController* combat = Place(MT::Combat);
    // A standby enemy does not fight until it is hit, so its cycle begins with the hit below,
    // while the other's begins with ReadyComplete.
    EnemyController* provoked = Place(MT::Standby, EnemyType::Land, 2, CT::None, {0, 0, 4});
    combat->ReadyComplete();
    provoked->ReadyComplete();
    provoked->sEnemy->DoImpactForce(1, 0, 0, PropertyType::None);
    // Follows one enemy's shooting flag: the time since it last changed, its value in the previous
    // frame, and the bursts begun so far.
    struct Track {
        EnemyController* c;
        const char* name;
        float since = 0;
        bool was = false;
        int bursts = 0;
    } tracks[] = {{combat, "combat"}, {provoked, "provoked"}};
    const float step = 1.0f / 60.0f;
    // Fourteen seconds are enough for three bursts even at the slowest: 2.05 s of waiting, then
    // twice a burst of 1.05 s and a gap of 3.55 s, puts the third start at 11.25 s.
    for (int frame = 0; frame < 14 * 60; ++frame) {
        // The provoked one is hit again and again while it fights.
        if (frame % 20 == 0) provoked->sEnemy->DoImpactForce(1, 0, 0, PropertyType::None);
        h.StepFrames(1);
        for (Track& k : tracks) {
            SCOPED_TRACE(k.name);
            k.since += step;
            const bool now = Shooting(k.c);
            // Time is judged when the flag changes. A rise ends the first wait or a later gap, and
            // a fall ends a burst, so each has its own limits.
            if (now == k.was) continue;
            if (now && k.bursts == 0) {
                EXPECT_GE(k.since, 0.65f);
                EXPECT_LE(k.since, 2.05f);
            } else if (now) {
                EXPECT_GE(k.since, 2.15f) << "gap before burst " << k.bursts;
                EXPECT_LE(k.since, 3.55f);
            } else {
                EXPECT_GE(k.since, 0.28f) << "burst " << k.bursts;
                EXPECT_LE(k.since, 1.05f);
            }
            // Adds 1 on a rise and 0 on a fall. It comes after the checks because they use the
            // count to tell the first wait from a later gap.
            k.bursts += now;
            k.was = now;
            k.since = 0;
        }
    }
    for (const Track& k : tracks)
        EXPECT_GE(k.bursts, 3) << k.name;
}

// The bullets come from the weapon's firing clip: as many a window as its rate gives, none
// between windows or while the clip blends out, none once the enemy is dead.
TEST_F(Enemies, TheWeaponsClipFiresItsRateInsideFiringWindowsOnlyAndStopsAtDeath) {
    std::set<BulletController*> flying;
    // Counts bullets that were absent at the previous call, then remembers the present set. It has
    // to be called after each frame, or a bullet could come and go unseen. A pooled bullet counts
    // again if it was away in between.
    auto newBullets = [&] {
        std::set<BulletController*> now;
        int fresh = 0;
        for (BulletController* b : engine::FindObjectsOfType<BulletController>()) {
            now.insert(b);
            fresh += !flying.count(b);
        }
        flying = std::move(now);
        return fresh;
    };
    for (const char* key : {"awm", "m4a1", "minigun"}) {
        SCOPED_TRACE(key);
        EnemyController* c = Place(MT::Combat);
        CharacterEnemy* e = c->sEnemy.Get();
        e->temp_Weapon = WeaponTemplate::Tem(key);
        ASSERT_TRUE(e->temp_Weapon);
        // Place set the rate for the weapon the enemy had then, so it must be set again for the
        // new one before the enemy starts.
        e->SetFireRate();
        const float rate = ShotsPerSecond(e->temp_Weapon->tx_FireRate);
        c->ReadyComplete();
        int windows = 0, outside = 0, inWindow = 0;
        float open = 0;
        bool was = false;
        for (int frame = 0; frame < 8 * 60; ++frame) {
            h.StepFrames(1);
            const int fresh = newBullets();
            const bool now = Shooting(c);
            // A rising flag opens a new window, so its time and bullet count start from zero.
            if (now && !was) open = 0, inWindow = 0;
            // A window's first bullet may leave in the frame that opens it.
            if (was || now)
                inWindow += fresh;
            else
                outside += fresh;
            // Adds the frame if the window was already open before it, so the opening frame adds
            // no time and the closing one does.
            if (was) open += 1.0f / 60.0f;
            if (was && !now) {
                ++windows;
                // The count may be off by one bullet at the window's ends. At 10 shots per second
                // a window of 0.5 s should give 5, and 4 or 6 also pass.
                EXPECT_NEAR(inWindow, open * rate, 1.5f)
                    << "window " << windows << ", " << open << " s";
            }
            was = now;
        }
        // By the limits of the cycle test above, the second burst ends after at most 2.05 + 1.05 +
        // 3.55 + 1.05 = 7.7 s, so 8 s hold two whole windows.
        EXPECT_GE(windows, 2);
        EXPECT_EQ(outside, 0);
        // The enemy has to die in the middle of a window, when its clip is firing. The longest gap
        // is 3.55 s, so one opens within 4 s.
        ASSERT_TRUE(h.StepUntil([&] { return Shooting(c); }, 4.0f));
        h.StepSeconds(0.1f);
        // The result is dropped on purpose: the call marks bullets already in the air as known, so
        // the last check counts just those fired after death.
        newBullets();
        e->DoImpactForce(100000, 0, 0, PropertyType::None);
        ASSERT_TRUE(e->b_IsDie);
        h.StepSeconds(4.0f);
        EXPECT_EQ(newBullets(), 0) << "fired after death";
    }
}

TEST_F(Enemies, DeathIsReportedOnceAndAHitAfterItRestartsNothing) {
    EnemyController* c = Place(MT::Patrol, EnemyType::Land, 30);
    // The flag is passed on with the report, which is why the list must hold a single true.
    c->sEnemy->b_IsBoss = true;
    c->ReadyComplete();
    h.StepSeconds(0.1f);
    c->sEnemy->DoImpactForce(5000, 0, 0, PropertyType::None);
    ASSERT_EQ(deaths, std::vector<bool>{true});
    EXPECT_TRUE(c->b_IsDie);
    // Tries the three ways back in: another hit on the body, and the controller's own hit and
    // death handlers.
    c->sEnemy->DoImpactForce(10, 0, 0, PropertyType::None);
    c->OnHit();
    c->OnDie();
    // Longer than the pause after a hit, so a resume still waiting would have set the cart moving
    // by now.
    h.StepSeconds(2.0f);
    EXPECT_EQ(deaths.size(), 1u);
    EXPECT_EQ(c->sDollyCart->speed, 0);
    EXPECT_FALSE(c->b_Moveing);
    EXPECT_FALSE(Shooting(c));
}

TEST_F(Enemies, ADroppedSkinIsRecordedOnceAndAnUnknownOneNever) {
    std::vector<std::string> dropped;
    // Kills a new enemy that carries the given skin. The key and the listener are set before the
    // start, and the listeners share one list across the calls.
    auto kill = [&](const std::string& key) {
        EnemyController* c = Place(MT::Standby);
        c->str_DropOutSkin = key;
        c->ED_OnDropOutSkin.Add([&](std::string k, engine::Vector3) { dropped.push_back(k); });
        c->ReadyComplete();
        c->sEnemy->DoImpactForce(5000, 0, 0, PropertyType::None);
    };
    kill("cowboy");
    EXPECT_TRUE(GoodsManager::IsHaveGoods(GoodsType::SkinDropOut, "cowboy"));
    // The skin is already recorded as dropped, so this death is reported but the skin is not
    // announced again.
    kill("cowboy");
    EXPECT_EQ(dropped, std::vector<std::string>{"cowboy"});
    kill("no_such_skin");
    EXPECT_FALSE(GoodsManager::IsHaveGoods(GoodsType::SkinDropOut, "no_such_skin"));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no_such_skin"));
    // All three deaths are reported, whether the skin was new, repeated or unknown.
    EXPECT_EQ(deaths.size(), 3u);
}

TEST_F(Enemies, AnAircraftAndItsRiderGoDownTogetherWithOneReport) {
    // Comes before the aircraft are placed because their health depends on the chapter: 3133 at
    // chapter 10, as checked below.
    SetChapter(10);
    EXPECT_EQ(PlaneController::HealthAtChapter(1), 150);
    EXPECT_EQ(PlaneController::HealthAtChapter(10), 3133);
    EnemyController* shotDown = Place(MT::None, EnemyType::Air, 30);
    EnemyController* riderShot = Place(MT::None, EnemyType::Air, 30, CT::None, {0, 10, 0});
    PlaneController* plane = shotDown->sPlane.Get();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->f_Hp, 3133);
    // More than its full health, but it has no effect before ReadyComplete. Had it counted, the
    // aircraft would not survive the 3000 further down.
    plane->DoImpactForce(5000, 0, 0);
    EXPECT_FALSE(plane->b_IsDie) << "not yet under way";
    shotDown->ReadyComplete();
    riderShot->ReadyComplete();
    h.StepSeconds(0.5f);
    EXPECT_GT(shotDown->sDollyCart->position, 0.3f) << "flying";
    // An aircraft moves its cart without raising this flag, unlike the helicopter rider above.
    EXPECT_FALSE(shotDown->b_Moveing);
    EXPECT_TRUE(Fighting(shotDown)) << "fires while flying";

    // Its damage shows over the pilot, as a soldier's does.
    std::vector<int> numbers;
    shotDown->sEnemy->ED_OnDropNumber.Add(
        [&numbers](std::string, int amount, int) { numbers.push_back(amount); });
    // Leaves 3133 - 3000 = 133, so the next hit of 200 brings it down.
    plane->DoImpactForce(3000, 0, 0);
    EXPECT_FALSE(plane->b_IsDie);
    EXPECT_EQ(numbers, std::vector<int>{3000});
    plane->DoImpactForce(200, 0, 0);
    EXPECT_TRUE(plane->b_IsDie);
    EXPECT_TRUE(shotDown->sEnemy->b_IsDie);
    EXPECT_EQ(deaths.size(), 1u);
    EXPECT_NE(shotDown->sEnemy->transform()->parent(), plane->transform()) << "falls free";
    // Hitting the wreck must not report its rider a second time.
    plane->DoImpactForce(200, 0, 0);
    EXPECT_EQ(deaths.size(), 1u);

    // The other way round: the rider is killed and takes the aircraft along. The total grows by
    // one, so the pair gives one report.
    riderShot->sEnemy->DoImpactForce(50000, 0, 0, PropertyType::None);
    EXPECT_TRUE(riderShot->sPlane->b_IsDie) << "its aircraft goes down with it";
    EXPECT_EQ(deaths.size(), 2u);
}

}  // namespace
}  // namespace game::leveltest
