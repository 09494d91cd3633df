#pragma once
// Hands its object's contacts and trigger entries to whoever listens.
#include "engine/core/callbacks.h"
#include "engine/core/component.h"
#include "engine/physics/collision.h"

namespace game {

class ColliderMessage : public engine::Behaviour {
    RAILSHOT_COMPONENT(ColliderMessage, engine::Behaviour)
  public:
    enum class ColliderType { None = 0, Player = 1, EveryMan = 2, AIMan = 3, Heeler = 4 };

    ColliderType mColliderType = ColliderType::None;
    // Touching another object that has a ColliderMessage too.
    ED_2Param<const engine::Collision*, ColliderMessage*> ED_CollisionEnter;
    // Touching any solid object.
    ED_2Param<const engine::Collision*, ColliderMessage*> ED_CollisionTag;
    ED_2Param<engine::Collider*, ColliderMessage*> ED_TriggerEnter;
    ED_2Param<engine::Collider*, ColliderMessage*> ED_TriggerStay;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
