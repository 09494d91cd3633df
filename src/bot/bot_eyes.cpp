#include "src/bot/bot_eyes.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "src/level/body_controller.h"
#include "src/level/character_enemy.h"
#include "src/shooting/shooting_controller.h"
#include "src/shooting/touch_panel.h"

namespace game {

namespace {
engine::Camera* ShotCamera() {
    if (auto* world = engine::World::CurrentOrNull())
        if (auto* sc = world->FindObjectOfType<ShootingController>())
            if (engine::Camera* shot = sc->ShotCamera.Get(); shot && shot->isActiveAndEnabled())
                return shot;
    return nullptr;
}
}  // namespace

engine::Camera* BotEyes::Camera() {
    if (engine::Camera* shot = ShotCamera()) return shot;
    return engine::Camera::main();
}

bool BotEyes::Aiming() {
    return ShotCamera() != nullptr;
}

bool BotEyes::SightOnTarget() {
    auto* world = engine::World::CurrentOrNull();
    auto* sc = world ? world->FindObjectOfType<ShootingController>() : nullptr;
    return sc && sc->sTouchPanel && sc->sTouchPanel->b_SightOnTarget && Aiming();
}

engine::Vector2 BotEyes::Crosshair(const engine::Camera& camera) {
    const engine::Rect r = camera.pixelRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

std::vector<SeenHead> BotEyes::Heads(const engine::Camera& camera) {
    std::vector<SeenHead> out;
    auto* world = engine::World::CurrentOrNull();
    if (!world) return out;
    const engine::Rect r = camera.pixelRect();
    for (BodyCharacter* part : world->FindObjectsOfType<BodyCharacter>()) {
        if (!part->b_Head) continue;
        // A part made before its character finds it at its first hit: look it up here.
        auto* enemy = part->sCharacterController
                          ? dynamic_cast<CharacterEnemy*>(part->sCharacterController.Get())
                          : part->gameObject()->GetComponentInParent<CharacterEnemy>();
        // An enemy of a later stop stands still, out of the fight and unharmed by shots:
        // a player leaves it for the ones firing now.
        if (!enemy || enemy->b_IsDie || !enemy->b_Start || enemy->b_God) continue;
        const engine::Vector3 p = camera.WorldToScreenPoint(part->transform()->position());
        if (p.z <= camera.nearClipPlane || p.x < r.x || p.y < r.y || p.x > r.x + r.width ||
            p.y > r.y + r.height)
            continue;
        out.push_back({{p.x, p.y}, p.z, enemy});
    }
    const engine::Vector2 c = Crosshair(camera);
    std::stable_sort(out.begin(), out.end(), [c](const SeenHead& a, const SeenHead& b) {
        return glm::distance(a.screen, c) < glm::distance(b.screen, c);
    });
    return out;
}

std::optional<engine::Vector2> BotEyes::Button(const std::string& path) {
    engine::GameObject* g = engine::GameObject::Find(path);
    if (!g || !g->activeInHierarchy()) return std::nullopt;
    if (engine::UISystem* ui = engine::UISystem::Current()) ui->UpdateLayout();
    const engine::UIRect rect = engine::RectTransformUtil::ScreenRect(g->transform());
    if (rect.width <= 0.0f || rect.height <= 0.0f) return std::nullopt;
    return rect.center();
}

}  // namespace game
