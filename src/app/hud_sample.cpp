/*
 * At each interval it opens the in-play panel if needed, attaches a bar to each enemy not met
 * before, and lands one hit on an enemy in view. watched_ keeps HPHUD::Watch to one call per
 * enemy, as a second would add its listeners again. hits_ selects the enemy, the damage and the
 * body part.
 */
#include "src/app/hud_sample.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "src/app/game_panel.h"
#include "src/app/hp_hud.h"
#include "src/level/bullet_hit_data.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(HudSample)

void HudSample::Update() {
    wait_ -= engine::Time::deltaTime();
    if (wait_ > 0) return;
    wait_ = f_Interval;
    if (!panel_) OpenPanel();
    for (CharacterEnemy* e : engine::FindObjectsOfType<CharacterEnemy>()) {
        const bool known = std::any_of(watched_.begin(), watched_.end(),
                                       [e](const auto& r) { return r.Get() == e; });
        if (known) continue;
        watched_.emplace_back(e);
        HPHUD::Watch(e);
    }
    engine::Camera* cam = engine::Camera::main();
    std::vector<CharacterEnemy*> inView;
    for (const auto& r : watched_) {
        if (!r || r->b_IsDie || !cam) continue;
        const engine::Vector3 vp = cam->WorldToViewportPoint(r->HudPosition());
        // Counts points in front of the camera and within the middle 80 percent of the view each
        // way.
        if (vp.z > 0 && vp.x > 0.1f && vp.x < 0.9f && vp.y > 0.1f && vp.y < 0.9f)
            inView.push_back(r.Get());
    }
    // hits_ stays put when nobody is in view, so the sequence resumes where it stopped.
    if (inView.empty()) return;
    CharacterEnemy* e = inView[static_cast<size_t>(hits_) % inView.size()];
    e->b_Start = true;
    // Counting from 0, hits 1, 4 and 7 go to the head. With i_Damage at 120 the damage cycles
    // through 120, 157, 194 and 231.
    const bool head = hits_ % 3 == 1;
    e->DoImpactForce(i_Damage + 37 * (hits_ % 4), 0, head ? BulletHitData::kHead : 3,
                     PropertyType::None);
    ++hits_;
}

void HudSample::OpenPanel() {
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
    PoolManager* pool = PoolManager::Instance();
    engine::GameObject* go =
        canvas && pool ? pool->CreatePool("UI/Prefabs/GamePanel", canvas->transform()) : nullptr;
    GamePanel* panel = go ? go->GetComponent<GamePanel>() : nullptr;
    // panel_ stays empty on failure, so the next interval tries again.
    if (!panel) return;
    panel_.Reset(panel);
    panel->i_NodeCount = 5;
    panel->OnUpdatePlayerHp(72, 100);
    if (panel->slider_level) panel->slider_level->Value = 2;
}

void HudSample::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("f_Interval", f_Interval)("i_Damage", i_Damage);
}

}  // namespace game
