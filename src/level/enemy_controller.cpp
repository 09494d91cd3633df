/*
 * Runs one enemy from the start of its stop to its death. The level sets sPlayer and calls
 * ReadyComplete, which hooks the death event and, at once or after f_Delay, leads to DoCreate; the
 * chosen entry then ends in InitState, where moving and fighting begin. FixedUpdate watches the
 * track and turns a standing body, while two timer steps, DoShot and DoElude, keep scheduling each
 * other for as long as the fight lasts. b_IsDie, b_Moveing and b_Fighting are shared by these
 * paths, and the delayed callbacks check state again because it can change while they wait. OnDie
 * closes everything down and reports last.
 */
#include "src/level/enemy_controller.h"

#include <algorithm>

#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "src/archive/goods_manager.h"
#include "src/config/skin_template.h"
#include "src/timers/timer_manager.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(EnemyController)

namespace {
// Gives null both when no object of that name is below the root and when the object lacks the
// component, so the caller's link just stays empty.
template <class T>
T* FindBelow(engine::Transform* root, const char* name) {
    engine::Transform* t = root->FindDeep(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

// The children are looked up only when the enemy link is still empty. The carrier is hidden here
// and stays so until ShowCarrier.
void EnemyController::Awake() {
    if (!sEnemy) UpdateModule();
    if (go_Carrier) go_Carrier->SetActive(false);
    // An aircraft keeps out of sight until its stop: every stop of an air level is at the
    // player's one place, and one waiting there would catch the shots meant for another.
    if (en_ArmServices == EnemyType::Air) gameObject()->SetActive(false);
}

// Fills only the links that are still empty, so links already set are kept and a second run
// changes none of them. The rope's node and components are likewise created only when missing.
void EnemyController::UpdateModule() {
    engine::Transform* root = transform();
    if (!sPath) sPath.Reset(FindBelow<engine::DollyPath>(root, "Path"));
    if (!sDollyCart) sDollyCart.Reset(FindBelow<engine::DollyCart>(root, "Move"));
    if (!sEnemy) sEnemy.Reset(FindBelow<CharacterEnemy>(root, "ch_enemy"));
    // Without a child called "ch_enemy", a CharacterEnemy found anywhere below will do.
    if (!sEnemy) sEnemy.Reset(gameObject()->GetComponentInChildren<CharacterEnemy>(true));
    if (en_ArmServices == EnemyType::Air && !sPlane)
        sPlane.Reset(FindBelow<PlaneController>(root, "plane_emeny_helicopter"));
    // Aircraft get their track here. A land enemy's cart is given its path in InitState, once the
    // entry is over.
    if ((en_ArmServices == EnemyType::Air || en_ArmServices == EnemyType::Helicopter) && sDollyCart)
        sDollyCart->path = sPath;
    if (en_CreateType != CreateType::LineDown || !sDollyCart) return;
    engine::Transform* cart = sDollyCart->transform();
    // The rope gets a node of its own at the cart's starting pose, so it stays where it hangs when
    // the cart later drives off with the soldier.
    engine::Transform* lineDown = root->Find("LineDown");
    if (!lineDown) lineDown = engine::GameObject::Create("LineDown", root)->transform();
    lineDown->SetLocalPosition(cart->localPosition());
    lineDown->SetLocalRotation(cart->localRotation());
    // The rope is found by name at any depth, so it is found again after it has been moved under
    // "LineDown". Its local pose is cleared because the new parent now supplies the place.
    if (engine::Transform* rope = root->FindDeep("plane_emeny_linedown")) {
        rope->SetParent(lineDown, false);
        rope->SetLocalPosition({0, 0, 0});
        rope->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        engine::GameObject* go = rope->gameObject();
        engine::Animator* anim = go->GetComponent<engine::Animator>();
        if (!anim) anim = go->AddComponent<engine::Animator>();
        if (!anim->controller())
            anim->SetController(
                engine::Resources::Load<engine::AnimatorController>(kLineDownController));
        an_LineDown.Reset(anim);
        // This sits on the animator's own object; DoCreate hangs the "StartLineDown" callback on
        // it, and without that callback the soldier would not appear on the rope.
        UGUIAnimationEvent* events = go->GetComponent<UGUIAnimationEvent>();
        if (!events) events = go->AddComponent<UGUIAnimationEvent>();
        ae_LineDown.Reset(events);
    }
}

// Call this after sPlayer is set, since without a delay DoCreate reads it before this method
// returns.
void EnemyController::ReadyComplete() {
    // Listened to from the node's start, not the entry: one killed before it enters (the
    // developer key, its aircraft shot down) must still be counted, or the stop never clears.
    if (CharacterEnemy* enemy = sEnemy.Get()) {
        // Removing first keeps a single registration if the node is started again.
        enemy->ED_OnDie.Remove(this, &EnemyController::OnDie);
        // A character already dead raises no further death event, so its death is passed on by
        // hand and no entry is made.
        if (enemy->b_IsDie) {
            OnDie();
            return;
        }
        enemy->ED_OnDie.Add(this, &EnemyController::OnDie);
    }
    if (f_Delay > 0.0f) {
        // Hidden while it waits; DoCreate shows it again. The timer belongs to the TimerManager,
        // not to this object, and the Ref lets the callback notice that the controller has gone in
        // the meantime.
        gameObject()->SetActive(false);
        engine::Ref<EnemyController> self(this);
        if (auto* timers = TimerManager::Instance())
            timers
                ->DoTime(f_Delay, ED_Void([self] {
                             if (self) self->DoCreate();
                         }))
                .SetId(TimerTag(&tagEntry_));
    } else {
        DoCreate();
    }
}

// Shows the enemy and starts its entry. Each way of entering ends in InitState: directly, through
// the character's ED_OnCreateEnd, or after a short timer.
void EnemyController::DoCreate() {
    // An enemy killed during its delay has been counted already and must not appear.
    if (b_IsDie) return;
    CharacterEnemy* enemy = sEnemy.Get();
    if (!enemy) {
        engine::Log::Error("EnemyController \"{}\": no enemy character below it",
                           gameObject()->name());
        return;
    }
    if (sPlayer) {
        enemy->tran_Target = sPlayer->tran_HitTarget;
        enemy->b_Start = true;
        enemy->str_PropertyEffectName.clear();
    }
    // A gunner on an aircraft crossing the view fires wide: an open sky gives the player
    // no cover, and all of a stop's aircraft fire together.
    if (en_ArmServices == EnemyType::Air) enemy->f_AimSpread = kAirAimSpread;
    // Hits are listened to only from the entry on, while deaths are heard from ReadyComplete.
    enemy->ED_OnHit.Add(this, &EnemyController::OnHit);
    // Undoes both the hiding of an aircraft in Awake and the hiding during f_Delay.
    gameObject()->SetActive(true);
    switch (en_CreateType) {
        case CreateType::None:
            InitState();
            break;
        // The character's present position is taken as the landing spot. With the spot at height 2
        // the descent starts at 11 and reaches 2 after 3 seconds, and the transport's door is
        // placed at 11.4.
        case CreateType::Parachute: {
            if (enemy->go_Parachute) enemy->go_Parachute->SetActive(true);
            SetAnimTrigger("t_parachute");
            enemy->ED_OnCreateEnd.Add(this, &EnemyController::InitState);
            const engine::Vector3 landing = enemy->transform()->position();
            StartDescent(landing + engine::Vector3(0, kParachuteHeight, 0), landing,
                         kParachuteSeconds);
            // The transport's rear door is over the jumper as the jump starts.
            ShowCarrier("drop_point", landing + engine::Vector3(0, kParachuteHeight + 0.4f, 0),
                        {35.0f, 0, 0});
            break;
        }
        case CreateType::LineDown: {
            // The soldier stays unseen until the rope's clip raises "StartLineDown"; the rope and
            // the helicopter come first.
            if (enemy->go_rig) enemy->go_rig->SetActive(false);
            if (enemy->skin_Renderer) enemy->skin_Renderer->SetEnabled(false);
            engine::Ref<EnemyController> self(this);
            if (ae_LineDown)
                ae_LineDown->SetCallBackEvent("StartLineDown", ED_Void([self] {
                                                  if (self) self->StartLineDown();
                                              }));
            if (an_LineDown) an_LineDown->SetTrigger("t_enter");
            SetAnimTrigger("t_enterlinedown");
            // No travel is given, so the helicopter hovers over the rope until SendCarrierAway is
            // called.
            if (sDollyCart)
                ShowCarrier(
                    "rope_point",
                    sDollyCart->transform()->position() + engine::Vector3(0, kRopeHeight, 0),
                    {0, 0, 0});
            enemy->ED_OnCreateEnd.Add(this, &EnemyController::EndLineDown);
            break;
        }
        case CreateType::Effect:
            // With no effect to cover the appearance there is nothing to wait for.
            if (str_EffectName.empty()) {
                InitState();
                break;
            }
            PoolManager::SpawnEffectAt(str_EffectName, enemy->transform()->position(), 5.0f);
            // The state starts 0.2 seconds into the effect. The timer carries the entry tag, so a
            // death or StopCombat in between cancels it.
            if (auto* timers = TimerManager::Instance()) {
                engine::Ref<EnemyController> self(this);
                timers
                    ->DoTime(0.2f, ED_Void([self] {
                                 if (self) self->InitState();
                             }))
                    .SetId(TimerTag(&tagEntry_));
            }
            break;
    }
}

// Called by the rope's clip event. It shows the soldier hidden in DoCreate and slides it from 6
// units above the cart down to the cart in 1.2 seconds.
void EnemyController::StartLineDown() {
    CharacterEnemy* enemy = sEnemy.Get();
    if (!enemy) return;
    if (enemy->go_rig) enemy->go_rig->SetActive(true);
    if (enemy->skin_Renderer) enemy->skin_Renderer->SetEnabled(true);
    SetAnimTrigger("t_enterlinedown");
    SetAnimTrigger("t_linedown");
    const engine::Vector3 foot =
        sDollyCart ? sDollyCart->transform()->position() : enemy->transform()->position();
    StartDescent(foot + engine::Vector3(0, kRopeHeight, 0), foot, kRopeSeconds);
}

// The entry animation may end before the slide does, so the soldier is first put at the rope's
// foot. Only then is it hung under the cart, which carries it from here on; the other order would
// attach it in mid-air.
void EnemyController::EndLineDown() {
    if (descent_.active && sEnemy) sEnemy->transform()->SetPosition(descent_.to);
    descent_.active = false;
    if (sEnemy && sDollyCart) sEnemy->transform()->SetParent(sDollyCart->transform(), true);
    if (an_LineDown) an_LineDown->SetTrigger("t_exit");
    SendCarrierAway();
    InitState();
}

// Moves the body to the top at once, so it isn't seen at the landing spot for a frame before
// Update takes over.
void EnemyController::StartDescent(const engine::Vector3& from, const engine::Vector3& to,
                                   float seconds) {
    if (!sEnemy) return;
    descent_ = {true, from, to, 0.0f, seconds};
    sEnemy->transform()->SetPosition(from);
}

void EnemyController::Update() {
    if (!descent_.active) return;
    if (b_IsDie || !sEnemy) {
        descent_.active = false;  // a body shot down falls on its own
        return;
    }
    // Straight, even movement by elapsed time: 1.5 seconds into a parachute's 3, k is 0.5 and the
    // body hangs 4.5 units up. Limiting k to 1 keeps a long frame from carrying it below the
    // ground.
    descent_.t += engine::Time::deltaTime();
    const float k = std::min(descent_.t / descent_.seconds, 1.0f);
    sEnemy->transform()->SetPosition(descent_.from + (descent_.to - descent_.from) * k);
    if (k >= 1.0f) Landed();
}

// Clears the descent before anything else, so that Update doesn't report the same landing again on
// the next frame.
void EnemyController::Landed() {
    descent_.active = false;
    // The entry's state waits for the touch-down; without an animator the entry ends here.
    engine::Animator* anim = sEnemy ? sEnemy->an_CharacterAn.Get() : nullptr;
    if (anim && anim->controller())
        anim->SetTrigger("t_land");
    else if (sEnemy)
        sEnemy->CreateAnimatorEnd();
}

// Does nothing for an enemy without a carrier. The carrier is also left alone after placing when
// `travel` is zero, and then needs SendCarrierAway to leave.
void EnemyController::ShowCarrier(const char* point, const engine::Vector3& pointAt,
                                  const engine::Vector3& travel) {
    engine::GameObject* carrier = go_Carrier.Get();
    if (!carrier) return;
    carrier->SetActive(true);
    engine::Transform* t = carrier->transform();
    // Placed by the model's own point (the rope's hook, the rear door) when it has one.
    const engine::Transform* p = t->FindDeep(point);
    // The difference is the way from the model's origin to its point, and taking it off puts the
    // point itself at `pointAt`. A hook 1 unit below the origin, wanted at height 6, puts the
    // origin at 7.
    t->SetPosition(pointAt - (p ? p->position() - t->position() : engine::Vector3(0)));
    Fly(travel);
}

// The target is relative to where the carrier is now, so a departure starts from its hovering
// place. The tween carries this object as its id, by which OnDestroy finds it.
void EnemyController::Fly(const engine::Vector3& travel) {
    engine::GameObject* carrier = go_Carrier.Get();
    if (!carrier || travel == engine::Vector3(0)) return;
    engine::Ref<engine::GameObject> ref(carrier);
    engine::tweens::LocalMove(carrier->transform(), carrier->transform()->localPosition() + travel,
                              kCarrierSeconds)
        .SetId(this)
        .OnComplete([ref] {
            if (ref) ref->SetActive(false);
        });
}

// A carrier already hidden has finished its flight and is not sent off again.
void EnemyController::SendCarrierAway() {
    if (go_Carrier && go_Carrier->activeSelf()) Fly({30.0f, 8.0f, 0});
}

// The common end of the entries: from here the enemy reacts to hits, moves and fights. An enemy
// that died on the way in gets none of this.
void EnemyController::InitState() {
    if (b_IsDie || !sEnemy) return;
    // The landing animation can end before the timed descent. Without this jump to its end,
    // clearing the descent would leave the body hanging in the air.
    if (descent_.active) sEnemy->transform()->SetPosition(descent_.to);
    descent_.active = false;
    sEnemy->b_CanPlayHit = true;
    // Landed: the canopy goes.
    if (en_CreateType == CreateType::Parachute && sEnemy->go_Parachute)
        sEnemy->go_Parachute->SetActive(false);
    if (sDollyCart) sDollyCart->path = sPath;
    // Builds the animator's parameter name, "b_hunker_shot" or "b_idle_shot"; the controller must
    // have a bool of exactly that name.
    SetAnimBool(
        "b_" + std::string(en_ShotType == ShotType::hunker_shot ? "hunker_shot" : "idle_shot"),
        true);
    // Aircraft crews move and fight from the start, whatever en_MoveType says.
    if (en_ArmServices != EnemyType::Land) {
        StartMove();
        StartCombat();
        return;
    }
    switch (en_MoveType) {
        case MoveType::Combat:
            StartCombat();
            break;
        // Both wait without firing; OnHit is what sets them going.
        case MoveType::Standby:
        case MoveType::Standby_Occupation:
            StopMove();
            break;
        case MoveType::Patrol:
        case MoveType::Occupation:
        case MoveType::Patrol_Occupation_Combat:
            StartMove();
            break;
        case MoveType::None:
            break;
    }
}

// May run again after a hit, so the aircraft's listeners are removed before they are added;
// otherwise one aircraft hit would show its number twice.
void EnemyController::StartMove() {
    if (en_ArmServices == EnemyType::Air) {
        if (sPlane) {
            sPlane->ReadyComplete();
            sPlane->ED_OnDie.Remove(this, &EnemyController::OnPlaneDie);
            sPlane->ED_OnDie.Add(this, &EnemyController::OnPlaneDie);
            sPlane->ED_OnDamage.Remove(this, &EnemyController::OnPlaneHit);
            sPlane->ED_OnDamage.Add(this, &EnemyController::OnPlaneHit);
        }
    } else {
        // b_Moveing is left unset for an aircraft. So FixedUpdate keeps turning its gunner towards
        // the player, and OnHit does not halt its cart.
        SetAnimFloat("f_speed", f_Speed);
        b_Moveing = true;
    }
    SetCartSpeed(f_Speed);
}

// With b_Moveing cleared, FixedUpdate goes over to turning the body towards the player, and a hit
// pause still running will not start the cart again.
void EnemyController::StopMove() {
    b_Moveing = false;
    if (en_ArmServices == EnemyType::Land) SetAnimFloat("f_speed", 0.0f);
    SetCartSpeed(0.0f);
}

// Starts the firing cycle after a random wait of 0.7 to 2 seconds, so enemies that begin together
// don't all fire together.
void EnemyController::StartCombat() {
    if (b_IsDie || !sEnemy) return;
    sEnemy->SetCombat(true);
    // One firing cycle however often the enemy is provoked.
    if (b_Fighting) return;
    b_Fighting = true;
    engine::Ref<EnemyController> self(this);
    if (auto* timers = TimerManager::Instance())
        timers
            ->DoTime(engine::Random::Range(0.7f, 2.0f), ED_Void([self] {
                         if (self) self->DoShot();
                     }))
            .SetId(TimerTag(&tagCycle_));
}

// First half of the cycle: the firing flag stays up for 0.3 to 1 second, then DoElude takes it
// down.
void EnemyController::DoShot() {
    if (b_IsDie) return;
    // The weapon's firing clip fires the window's bullets through the character.
    SetAnimBool("b_shoting", true);
    engine::Ref<EnemyController> self(this);
    if (auto* timers = TimerManager::Instance())
        timers
            ->DoTime(engine::Random::Range(0.3f, 1.0f), ED_Void([self] {
                         if (self) self->DoElude();
                     }))
            .SetId(TimerTag(&tagCycle_));
}

// Second half: a rest of 2.2 to 3.5 seconds before the next DoShot, so one full round takes
// between 2.5 and 4.5 seconds. The flag is lowered before the death check, so it comes down for a
// dead enemy too.
void EnemyController::DoElude() {
    SetAnimBool("b_shoting", false);
    if (b_IsDie) return;
    engine::Ref<EnemyController> self(this);
    if (auto* timers = TimerManager::Instance())
        timers
            ->DoTime(engine::Random::Range(2.2f, 3.5f), ED_Void([self] {
                         if (self) self->DoShot();
                     }))
            .SetId(TimerTag(&tagCycle_));
}

// Stops more than the firing: KillTimers also drops a delayed entry, so an enemy still waiting for
// its turn no longer comes in.
void EnemyController::StopCombat() {
    if (sEnemy) sEnemy->SetCombat(false);
    SetAnimBool("b_shoting", false);
    KillTimers();
}

void EnemyController::KillTimers() {
    // Cleared along with the timers. If it stayed set, StartCombat would take the cycle for a
    // running one and the enemy would never fire again.
    b_Fighting = false;
    if (!TimerManager::HasInstance()) return;
    TimerManager* timers = TimerManager::Instance();
    if (!timers) return;
    for (const int* tag : {&tagEntry_, &tagCycle_, &tagHitStop_})
        timers->DoKill(TimerTag(tag));
}

// The track's end is converted to the cart's own units before its position is taken off, so the
// two can be compared. Without a cart or a path the result is 0, which is below the default
// f_offset_length: an occupier with no track counts as arrived and fights where it stands.
float EnemyController::RemainingTrack() const {
    engine::DollyCart* cart = sDollyCart.Get();
    engine::DollyPath* path = sPath.Get();
    if (!cart || !path) return 0.0f;
    return path->FromPathUnits(path->MaxPos(), cart->positionUnits) - cart->position;
}

void EnemyController::FixedUpdate() {
    if (b_IsDie || !sEnemy) return;
    if (b_Moveing) {
        // Only occupying types look for the end of the track. On a track of 10 with the default
        // offset of 0.1, a cart at 9.95 has 0.05 left, so it stops and the fight begins. Plain
        // Patrol is not stopped here.
        const bool occupies = en_MoveType == MoveType::Occupation ||
                              en_MoveType == MoveType::Standby_Occupation ||
                              (en_MoveType == MoveType::Patrol_Occupation_Combat && b_poc_move);
        if (occupies && RemainingTrack() < f_offset_length) {
            StopMove();
            StartCombat();
        }
    } else if (sPlayer) {
        // Turned about the vertical only: a body tilted towards a raised camera looks broken.
        engine::Transform* body = sEnemy->transform();
        engine::Vector3 to = sPlayer->transform()->position() - body->position();
        to.y = 0.0f;
        // With the player straight above or below, nothing is left once the height is removed, and
        // no direction can be made from a zero vector.
        if (glm::length(to) > 1e-4f) body->SetRotation(engine::LookRotation(to));
    }
}

void EnemyController::OnHit() {
    if (b_IsDie) return;
    // A moving enemy only pauses. b_Moveing stays true through the pause, which is how the timer
    // knows that there is a movement to resume.
    if (b_Moveing) {
        SetAnimFloat("f_speed", 0.0f);
        SetCartSpeed(0.0f);
        if (auto* timers = TimerManager::Instance()) {
            // Each hit restarts the pause: hits at 0 and at 1 second let the enemy go on at 2.7,
            // not at 1.7.
            timers->DoKill(TimerTag(&tagHitStop_));
            engine::Ref<EnemyController> self(this);
            timers
                ->DoTime(kHitPauseSeconds, ED_Void([self] {
                             if (!self || self->b_IsDie || !self->b_Moveing) return;
                             self->SetAnimFloat("f_speed", self->f_Speed);
                             self->SetCartSpeed(self->f_Speed);
                         }))
                .SetId(TimerTag(&tagHitStop_));
        }
        return;
    }
    // What a hit does to an enemy that is standing.
    switch (en_MoveType) {
        case MoveType::Standby_Occupation:
        // A waiting occupier sets out for its post. One already there is started too, but the
        // remaining track is still under the offset, so the next FixedUpdate stops it again;
        // StartCombat then keeps the cycle already running.
        case MoveType::Occupation:
            StartMove();
            break;
        case MoveType::Patrol:
            StopMove();
            StartCombat();
            break;
        case MoveType::Standby:
            StartCombat();
            break;
        case MoveType::Patrol_Occupation_Combat:
            b_poc_move = true;
            break;
        case MoveType::Combat:
        case MoveType::None:
            break;
    }
}

// Runs once, guarded by b_IsDie, and may come before the entry when the enemy is killed while
// waiting.
void EnemyController::OnDie() {
    if (b_IsDie) return;
    CharacterEnemy* enemy = sEnemy.Get();
    if (!str_DropOutSkin.empty()) {
        // A key without a skin row is only logged, and the rest of the death goes on, so a mistake
        // in the data can't keep the stop from clearing.
        if (!SkinTemplate::Tem(str_DropOutSkin)) {
            engine::Log::Error(
                "EnemyController \"{}\": drop skin \"{}\" has no skin row; nothing dropped",
                gameObject()->name(), str_DropOutSkin);
        } else if (!GoodsManager::IsHaveGoods(GoodsType::SkinDropOut, str_DropOutSkin)) {
            // Stored before the event goes out, so the skin is kept even if nobody listens. A skin
            // already among the dropped goods is not dropped again.
            GoodsManager::AddGoods(GoodsType::SkinDropOut, str_DropOutSkin, "null");
            ED_OnDropOutSkin(str_DropOutSkin,
                             enemy ? enemy->HudPosition() : transform()->position());
        }
    }
    // Pilot and aircraft bring each other down. This check and the one in OnPlaneDie look at
    // whether the other is already dead, which keeps the two from calling each other without end.
    if (en_ArmServices == EnemyType::Air && sPlane && !sPlane->b_IsDie) sPlane->PlaneDie();
    if (enemy && en_ArmServices != EnemyType::Land) {
        // The body moves up one level, out of the aircraft or cart that carried it, so it doesn't
        // follow that object any more.
        engine::Transform* carrier = enemy->transform()->parent();
        enemy->transform()->SetParent(carrier ? carrier->parent() : nullptr, true);
    }
    // Death may cut the rope entry short before EndLineDown, so the rope and the helicopter are
    // dismissed here as well.
    if (en_CreateType == CreateType::LineDown) {
        if (an_LineDown) an_LineDown->SetTrigger("t_exit");
        SendCarrierAway();
    }
    if (sDollyCart) {
        sDollyCart->path.Reset();
        sDollyCart->speed = 0.0f;
    }
    KillTimers();
    b_IsDie = true;
    b_Moveing = false;
    // Raised last, with the timers gone and the flags final, because the level may end the stop
    // from inside this call. Without a character the boss flag is false.
    ED_OnDie(enemy && enemy->b_IsBoss);
}

// The pilot's own death event then leads to OnDie, so a stop counts one death for aircraft and
// pilot together.
void EnemyController::OnPlaneDie() {
    SetCartSpeed(0.0f);
    if (sEnemy && !sEnemy->b_IsDie) sEnemy->CharacterDie(nullptr);
}

void EnemyController::OnPlaneHit(int damage, int damageType) {
    // The aircraft's damage shows over its pilot, as a hit on a soldier does.
    if (sEnemy && !sEnemy->b_IsDie) sEnemy->ShowNumber(CharacterEnemy::kNumber, damage, damageType);
}

// The timers and the carrier's flight are held by managers that can outlive this object, so they
// are cancelled here.
void EnemyController::OnDestroy() {
    KillTimers();
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(engine::TweenId(this), false);
}

void EnemyController::SetCartSpeed(float speed) {
    if (sDollyCart) sDollyCart->speed = speed;
}

// Like its neighbours, this does nothing without a character or an animator, so callers needn't
// check for either.
void EnemyController::SetAnimFloat(const char* name, float value) {
    if (sEnemy && sEnemy->an_CharacterAn) sEnemy->an_CharacterAn->SetFloat(name, value);
}

void EnemyController::SetAnimBool(const std::string& name, bool value) {
    if (sEnemy && sEnemy->an_CharacterAn) sEnemy->an_CharacterAn->SetBool(name, value);
}

void EnemyController::SetAnimTrigger(const char* name) {
    if (sEnemy && sEnemy->an_CharacterAn) sEnemy->an_CharacterAn->SetTrigger(name);
}

// b_Fighting, descent_ and the timer tags are left out: they belong to a running entry or fight
// and start from their defaults.
void EnemyController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("en_CreateType", en_CreateType)("en_ArmServices", en_ArmServices)("en_ShotType", en_ShotType)(
        "en_MoveType", en_MoveType)("sPath", sPath)("sDollyCart", sDollyCart)("sPlane", sPlane)(
        "sEnemy", sEnemy)("sPlayer", sPlayer)("an_LineDown", an_LineDown)(
        "ae_LineDown", ae_LineDown)("f_Speed", f_Speed)("f_Delay", f_Delay)("b_IsDie", b_IsDie)(
        "str_EffectName", str_EffectName)("str_DropOutSkin", str_DropOutSkin)(
        "b_Moveing", b_Moveing)("b_poc_move", b_poc_move)("f_offset_length", f_offset_length)(
        "go_Carrier", go_Carrier);
}

}  // namespace game
