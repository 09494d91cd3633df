#pragma once
// The scene's ambient light, sky light and fog, as a component placed once in a
// scene. The first enabled one applies; without one the defaults below do.
#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

enum class AmbientMode { Flat = 0, Gradient = 1 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct LightingEnvironment {
    AmbientMode ambientMode = AmbientMode::Gradient;
    Color ambientLight{0.32f, 0.34f, 0.38f, 1.0f};  // flat ambient
    // Sky light: surfaces facing up get skyColor, sideways equatorColor, down groundColor.
    Color skyColor{0.45f, 0.52f, 0.62f, 1.0f};
    Color equatorColor{0.32f, 0.33f, 0.35f, 1.0f};
    Color groundColor{0.18f, 0.17f, 0.16f, 1.0f};
    float ambientIntensity = 1.0f;

    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.6f, 0.68f, 0.76f, 1.0f};
    float fogDensity = 0.01f;        // exponential modes, per unit
    float fogStartDistance = 20.0f;  // linear mode, units from the camera
    float fogEndDistance = 120.0f;

    void Visit(FieldVisitor& v) {
        v("ambientMode", ambientMode)("ambientLight", ambientLight)("skyColor", skyColor)(
            "equatorColor", equatorColor)("groundColor", groundColor)(
            "ambientIntensity", ambientIntensity)("fog", fog)("fogMode", fogMode)(
            "fogColor", fogColor)("fogDensity", fogDensity)("fogStartDistance", fogStartDistance)(
            "fogEndDistance", fogEndDistance);
    }
};

class RenderSettings : public Behaviour {
    RAILSHOT_COMPONENT(RenderSettings, Behaviour)
  public:
    LightingEnvironment environment;
    // The settings in force: the first enabled component's, or the defaults.
    static LightingEnvironment Current();

    void Visit(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
