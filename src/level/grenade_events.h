#pragma once
// Hands a throw clip's method-name events to the player when the clip plays on another
// object than the player's (the first-person hands): "StartGrenade" and "EndGrenade".
#include "engine/core/game_object.h"

namespace game {

class CharacterPlayer;

class GrenadeEvents : public engine::Behaviour {
    RAILSHOT_COMPONENT(GrenadeEvents, engine::Behaviour)
  public:
    engine::Ref<CharacterPlayer> sPlayer;

    void StartGrenade();
    void EndGrenade();

    static void Messages(engine::MessageTable<GrenadeEvents>& m);
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
