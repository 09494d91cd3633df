/*
 * Forwards physics contacts and trigger events to callbacks, adding itself as the second argument
 * so one listener can serve several objects.
 */
#include "src/level/collider_message.h"

#include "engine/core/game_object.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ColliderMessage)

void ColliderMessage::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    // A contact between two such objects reaches both callbacks, this one first; other contacts
    // reach ED_CollisionTag alone.
    if (other && other->GetComponent<ColliderMessage>()) ED_CollisionEnter(&collision, this);
    ED_CollisionTag(&collision, this);
}

void ColliderMessage::OnTriggerEnter(engine::Collider* other) {
    ED_TriggerEnter(other, this);
}

void ColliderMessage::OnTriggerStay(engine::Collider* other) {
    ED_TriggerStay(other, this);
}

void ColliderMessage::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("mColliderType", mColliderType);
}

}  // namespace game
