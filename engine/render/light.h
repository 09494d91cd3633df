#pragma once
// The directional light (the sun): it shines along its object's forward axis. The
// first enabled one lights the scene and casts the shadow map.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

class Light : public Behaviour {
    RAILSHOT_COMPONENT(Light, Behaviour)
  public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;        // multiplies the colour, usually 0.5..1.5
    bool shadows = true;           // casts the shadow map
    float shadowStrength = 0.75f;  // 0: shadows invisible, 1: only ambient in shadow
    float shadowDistance = 60.0f;  // units from the camera that get shadows
    float shadowBias = 0.0015f;    // depth offset against shadow acne

    Vector3 direction() const;  // unit, the way the light travels

    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
