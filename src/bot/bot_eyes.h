#pragma once
// What the bot sees, and nothing more: the enemies' heads as the camera on screen
// projects them, and the screens' buttons by path where they are on screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class GameObject;
class World;
}  // namespace engine

namespace game {

class BodyCharacter;
class CharacterEnemy;

// The enemies' body parts as last looked up: a player takes in who is there at a glance,
// then follows them, so the lookup of every part is not made every frame.
struct BodyPartsSeen {
    const engine::World* world = nullptr;
    float lookedAt = -1.0f;  // unscaled seconds
    std::vector<engine::Ref<BodyCharacter>> parts;
    std::vector<engine::Ref<CharacterEnemy>> owners;
};

struct SeenHead {
    engine::Vector2 screen{0.0f};  // pixels, origin bottom-left
    engine::Vector2 body{0.0f};    // its body part nearest the crosshair, on screen
    float distance = 0.0f;         // units in front of the camera
    int health = 0;                // what its health bar shows
    const void* who = nullptr;     // the same enemy from frame to frame; never dereferenced
};

class BotEyes {
  public:
    // How often a player looks the screen over again: for buttons, and for who is there.
    static constexpr float kGlanceSeconds = 0.1f;

    // The camera the player looks through: the aiming camera while it is on, else the
    // main camera; none without either.
    static engine::Camera* Camera();
    // The aiming camera is on: the view is through the sight.
    static bool Aiming();
    // The heads of the living enemies in front of `camera` and inside its rectangle,
    // nearest the crosshair first, each with the nearest part of its body. With `seen`,
    // the parts are looked up again only a glance after the last time.
    static std::vector<SeenHead> Heads(const engine::Camera& camera, BodyPartsSeen* seen = nullptr);
    // The sight shows red: the crosshair rests on a target and the gun fires.
    static bool SightOnTarget();
    // Where the crosshair sits: the centre of the camera's rectangle.
    static engine::Vector2 Crosshair(const engine::Camera& camera);
    // The centre of an active UI element's rectangle on screen; none when the path
    // names nothing active or it has no area.
    static std::optional<engine::Vector2> Button(const std::string& path);
    // The same for an element of a screen (see Screen) by its path in that screen.
    static std::optional<engine::Vector2> Button(const engine::GameObject& screen,
                                                 std::string_view path);
    // A screen open on the panel canvas, by the prefab it was made from (its name);
    // none while it is closed.
    static engine::GameObject* Screen(std::string_view prefab);
};

}  // namespace game
