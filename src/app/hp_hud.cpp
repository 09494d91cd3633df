/*
 * Borrows a bar from the pool, ties it to a character through its health and hit events, and gives
 * it back when the character ends. LateUpdate keeps the bar at its target or calls Release, which
 * drops both subscriptions before recycling so that a reused bar no longer hears its former
 * character.
 */
#include "src/app/hp_hud.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/app/drop_hp_hud.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(HPHUD)

HPHUD* HPHUD::Attach(CharacterController* e, engine::Transform* at) {
    PoolManager* pool = PoolManager::Instance();
    engine::GameObject* go = pool ? pool->CreatePool(kPanel, nullptr) : nullptr;
    HPHUD* bar = go ? go->GetComponent<HPHUD>() : nullptr;
    if (!bar) {
        engine::Log::Error("health bar: {} is missing or has no HPHUD", kPanel);
        // An object here means the pool exists, so the pool needs no test.
        if (go) pool->RecycleObj(go, true);
        return nullptr;
    }
    bar->character.Reset(e);
    bar->Tager.Reset(at ? at : e->transform());
    bar->UpdateHp(e->f_Hp, e->f_MaxHp);
    bar->Follow();
    go->SetActive(false);
    e->ED_OnUpdateHp.AddFor(bar, [bar](int hp, int maxhp) { bar->UpdateHp(hp, maxhp); });
    e->ED_OnHit.AddFor(bar, [bar] {
        // A hit on a dead character must not bring the bar back.
        if (bar->character && !bar->character->b_IsDie) {
            bar->gameObject()->SetActive(true);
            bar->Follow();
        }
    });
    return bar;
}

HPHUD* HPHUD::Watch(CharacterEnemy* e) {
    // Owned by the enemy rather than the bar, so the numbers do not depend on Attach succeeding.
    e->ED_OnDropNumber.AddFor(e, [e](const std::string& panel, int amount, int type) {
        DropHpHUD::Show(panel, e->tran_HUD ? e->tran_HUD.Get() : e->transform(), amount, type);
    });
    return Attach(e, e->tran_HUD.Get());
}

void HPHUD::UpdateHp(int hp, int maxhp) {
    if (!slider_hp) return;
    // A maximum of at least 1 keeps the range from being empty: -5 of 0 becomes 0 of 1.
    slider_hp->MaxValue = static_cast<float>(std::max(maxhp, 1));
    slider_hp->SetValue(static_cast<float>(std::max(hp, 0)));
}

// Leaves the maximum alone, and runs the callback at once even without a slider.
void HPHUD::UpdateHp(int hp, const ED_Void& callback) {
    if (slider_hp) slider_hp->SetValue(static_cast<float>(std::max(hp, 0)));
    if (callback) callback();
}

void HPHUD::Follow() {
    if (Tager) transform()->SetPosition(Tager->position());
}

void HPHUD::Release() {
    if (character) {
        character->ED_OnUpdateHp.RemoveObject(this);
        character->ED_OnHit.RemoveObject(this);
    }
    character.Reset(nullptr);
    Tager.Reset(nullptr);
    if (PoolManager* pool = PoolManager::Instance())
        pool->RecycleObj(gameObject(), true);
    else
        gameObject()->SetActive(false);
}

void HPHUD::LateUpdate() {
    if (!character || character->b_IsDie || !Tager) {
        Release();
        return;
    }
    Follow();
}

void HPHUD::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("Tager", Tager)("slider_hp", slider_hp)("character", character);
}

}  // namespace game
