/*
 * Registers two message names and passes each on to the linked player's method of the same name;
 * without a player the message is dropped.
 */
#include "src/level/grenade_events.h"

#include "src/level/character_player.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GrenadeEvents)

void GrenadeEvents::Messages(engine::MessageTable<GrenadeEvents>& m) {
    m.Add("StartGrenade", &GrenadeEvents::StartGrenade)
        .Add("EndGrenade", &GrenadeEvents::EndGrenade);
}

void GrenadeEvents::StartGrenade() {
    if (sPlayer) sPlayer->StartGrenade();
}

void GrenadeEvents::EndGrenade() {
    if (sPlayer) sPlayer->EndGrenade();
}

void GrenadeEvents::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sPlayer", sPlayer);
}

}  // namespace game
