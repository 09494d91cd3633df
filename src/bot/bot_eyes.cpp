/*
 * Finds the screen positions the bot aims at and presses: enemies' heads, and the centres of UI
 * elements. Heads looks up the body parts through LookOver, at most once per glance when the
 * caller passes a memory, then filters and projects them anew on every call. The aiming camera
 * doubles as the sign that the view is through the sight, so Camera, Aiming and SightOnTarget all
 * depend on ShotCamera. Nothing is kept here between calls; BodyPartsSeen belongs to the caller.
 */
#include "src/bot/bot_eyes.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "src/app/game_scene.h"
#include "src/level/body_controller.h"
#include "src/level/character_enemy.h"
#include "src/shooting/shooting_controller.h"
#include "src/shooting/touch_panel.h"

namespace game {

namespace {
// Returns null while the camera exists but is switched off, so callers can use the result as a
// test for aiming.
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
    // Past this return a world is sure to exist, since ShotCamera finds its camera only through
    // one.
    if (!ShotCamera()) return false;
    // The finger steers only once the sight shows: travel before that is lost.
    auto* sc = engine::World::Current().FindObjectOfType<ShootingController>();
    const engine::CanvasGroup* sight =
        sc && sc->sTouchPanel ? sc->sTouchPanel->Group_Sight.Get() : nullptr;
    // Without a panel or a sight group there is nothing to wait for, and the camera alone decides.
    return !sight || sight->alpha > 0.0f;
}

bool BotEyes::SightOnTarget() {
    auto* world = engine::World::CurrentOrNull();
    auto* sc = world ? world->FindObjectOfType<ShootingController>() : nullptr;
    return sc && sc->sTouchPanel && sc->sTouchPanel->b_SightOnTarget && Aiming();
}

// The rectangle's own offset counts: x 100 with width 800 puts the crosshair at x 500.
engine::Vector2 BotEyes::Crosshair(const engine::Camera& camera) {
    const engine::Rect r = camera.pixelRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

namespace {
// `parts` and `owners` run in parallel: owners[i] belongs to parts[i]. A part without an enemy
// still adds a null owner, or the indices would drift apart.
void LookOver(const engine::World& world, BodyPartsSeen& seen) {
    seen.world = &world;
    seen.lookedAt = engine::Time::unscaledTime();
    seen.parts.clear();
    seen.owners.clear();
    for (BodyCharacter* part : world.FindObjectsOfType<BodyCharacter>()) {
        // A part made before its character finds it at its first hit: look it up here.
        CharacterEnemy* enemy =
            part->sCharacterController
                ? dynamic_cast<CharacterEnemy*>(part->sCharacterController.Get())
                : part->gameObject()->GetComponentInParent<CharacterEnemy>();
        seen.parts.emplace_back(part);
        seen.owners.emplace_back(enemy);
    }
}
}  // namespace

std::vector<SeenHead> BotEyes::Heads(const engine::Camera& camera, BodyPartsSeen* memory) {
    std::vector<SeenHead> out;
    auto* world = engine::World::CurrentOrNull();
    if (!world) return out;
    const engine::Rect r = camera.pixelRect();
    const engine::Vector2 c = Crosshair(camera);
    // The depth test comes first because a point behind the camera can still project to
    // coordinates inside the rectangle.
    auto onScreen = [&](const engine::Vector3& p) {
        return p.z > camera.nearClipPlane && p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width &&
               p.y <= r.y + r.height;
    };
    // Without a caller's memory this one is used; its lookedAt of -1 forces a full lookup on every
    // call.
    BodyPartsSeen fresh;
    if (!memory) memory = &fresh;
    // The lookup is made again for another world, on the first use, or after 0.1 s: one made at
    // 5.00 still serves at 5.05 but not at 5.12.
    if (memory->world != world || memory->lookedAt < 0.0f ||
        engine::Time::unscaledTime() - memory->lookedAt >= kGlanceSeconds)
        LookOver(*world, *memory);
    // Parts put away since the last look are out of sight.
    std::vector<BodyCharacter*> parts;
    // Filled in step with `parts`, so a part that is gone or inactive drops out of both lists and
    // the indices still match.
    std::vector<CharacterEnemy*> owners;
    parts.reserve(memory->parts.size());
    owners.reserve(memory->parts.size());
    for (size_t i = 0; i < memory->parts.size(); ++i)
        if (BodyCharacter* part = memory->parts[i].Get();
            part && part->gameObject()->activeInHierarchy()) {
            parts.push_back(part);
            owners.push_back(memory->owners[i].Get());
        }
    for (size_t i = 0; i < parts.size(); ++i) {
        BodyCharacter* part = parts[i];
        if (!part->b_Head) continue;
        CharacterEnemy* enemy = owners[i];
        // An enemy of a later stop stands still, out of the fight and unharmed by shots:
        // a player leaves it for the ones firing now.
        if (!enemy || enemy->b_IsDie || !enemy->b_Start || enemy->b_God) continue;
        const engine::Vector3 p = camera.WorldToScreenPoint(part->transform()->position());
        if (!onScreen(p)) continue;
        // `body` starts at the head itself, so an enemy with no other part on screen still has a
        // point to aim at. The loop below replaces it only with a part of the same enemy that lies
        // nearer the crosshair.
        SeenHead seen{{p.x, p.y}, {p.x, p.y}, p.z, enemy->f_Hp, enemy};
        for (size_t k = 0; k < parts.size(); ++k) {
            if (k == i || owners[k] != enemy) continue;
            const engine::Vector3 q = camera.WorldToScreenPoint(parts[k]->transform()->position());
            if (onScreen(q) &&
                glm::distance(engine::Vector2(q.x, q.y), c) < glm::distance(seen.body, c))
                seen.body = {q.x, q.y};
        }
        out.push_back(seen);
    }
    // A stable sort keeps heads at equal distance in the order they were found.
    std::stable_sort(out.begin(), out.end(), [c](const SeenHead& a, const SeenHead& b) {
        return glm::distance(a.screen, c) < glm::distance(b.screen, c);
    });
    return out;
}

namespace {
std::optional<engine::Vector2> Centre(const engine::GameObject* g) {
    if (!g || !g->activeInHierarchy()) return std::nullopt;
    // The layout is brought up to date before measuring, as the rectangle could otherwise date
    // from before the latest change.
    if (engine::UISystem* ui = engine::UISystem::Current()) ui->UpdateLayout();
    const engine::UIRect rect = engine::RectTransformUtil::ScreenRect(g->transform());
    if (rect.width <= 0.0f || rect.height <= 0.0f) return std::nullopt;
    return rect.center();
}
}  // namespace

std::optional<engine::Vector2> BotEyes::Button(const std::string& path) {
    return Centre(engine::GameObject::Find(path));
}

std::optional<engine::Vector2> BotEyes::Button(const engine::GameObject& screen,
                                               std::string_view path) {
    const engine::Transform* t = screen.transform()->Find(path);
    return Centre(t ? t->gameObject() : nullptr);
}

engine::GameObject* BotEyes::Screen(std::string_view prefab) {
    // A screen is named after its prefab's path, which a path lookup cannot take apart.
    const engine::Transform* t = GameScene::PanelCanvas();
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    // Only direct children are compared, and an inactive one of the same name is passed over.
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* g = t->GetChild(i)->gameObject();
            g->name() == prefab && g->activeInHierarchy())
            return g;
    return nullptr;
}

}  // namespace game
