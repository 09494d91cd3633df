#pragma once
// A spring-mass grid drawn as a mesh that ripples under forces. Points sit in the object's
// local x-y plane; each is tied to its left and lower neighbour, border points are held or
// tied to where they started, and every m_LooseSpringInterval-th row and column is loosely
// tied to its start too. VectorGridForce pushes it every frame from where it stands.
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace game {

class VectorGridPoint;

enum class GridSpringType { Right = 0, Up = 1, OriginalPosition = 2, Max = 3 };

struct VectorGridSpring {
    int m_Point1 = -1;  // point indices; m_Point2 -1 ties m_Point1 to its start
    int m_Point2 = -1;
    GridSpringType m_SpringType = GridSpringType::Right;
    float m_Stiffness = 0, m_Damping = 0;
    float m_RestDistance = 0, m_RestDistance_2 = 0;
};

class VectorGridPoint {
  public:
    static inline constexpr float s_MinVelocity = 1e-4f;  // below it a point rests
    std::vector<int> m_GridSpring;                        // springs acting on it
    engine::Vector3 m_Position{0.0f}, m_OriginalPosition{0.0f};
    engine::Vector3 m_Velocity{0.0f}, m_Acceleration{0.0f};
    engine::Color m_Color = engine::Color::White(), m_TargetColor = engine::Color::White();
    float m_InverseMass = 1, m_Damping = 0.98f, m_DefaultDamping = 0.98f;
    bool m_Clamped = false;

    void ApplyForce(const engine::Vector3& f) { m_Acceleration += f * m_InverseMass; }
    void Step(float dt);
};

class VectorGrid : public engine::Behaviour {
    RAILSHOT_COMPONENT(VectorGrid, engine::Behaviour)
  public:
    // Largest grid side: 256 x 256 points is already a 130 000-triangle mesh.
    static constexpr int kMaxSide = 256;

    int m_GridWidth = 20, m_GridHeight = 20;  // points, 2..kMaxSide
    float m_GridScale = 0.5f;                 // units between points
    float m_VectorGridPointMass = 1;
    float m_VelocityDamping = 0.95f;
    float m_SpringStiffness = 40, m_SpringDamping = 2;
    float m_EdgeSpringStiffness = 40, m_EdgeSpringDamping = 2;
    bool m_ClampEdges = false;
    float m_LooseSpringStiffness = 4, m_LooseSpringDamping = 1;
    int m_LooseSpringInterval = 4;  // at least 1
    float m_RestDistanceScalar = 1;
    bool m_CalculateNormals = false;
    std::vector<VectorGridPoint> m_VectorGridPoints;  // row by row (y * width + x)
    std::vector<VectorGridSpring> m_Springs;
    std::vector<engine::Vector3> m_Vertices;
    std::vector<engine::Color> m_VertexColors;
    std::vector<uint32_t> m_Triangles;
    std::vector<engine::Vector2> m_UVs;
    std::shared_ptr<engine::Mesh> m_Mesh;
    int m_XRowStart = 0, m_YRowStart = 0;

    // A push away from (positive force) or toward a world point, falling off linearly to
    // zero at `radius`; with hasColor the points inside are tinted toward `color`.
    void AddGridForce(const engine::Vector3& worldPosition, float force, float radius,
                      const engine::Color& color, bool hasColor);
    void AddGridForce(const engine::Vector3& worldPosition, const engine::Vector3& force,
                      float radius, const engine::Color& color, bool hasColor);
    // Lays the grid out again (also done when the size changes).
    void Build();
    const VectorGridPoint& Point(int x, int y) const {
        return m_VectorGridPoints[static_cast<size_t>(y * m_GridWidth + x)];
    }

    void Awake() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void AddSpring(int a, int b, GridSpringType type, float stiffness, float damping);
    void UpdateMesh();
    int builtWidth_ = 0, builtHeight_ = 0;
};

// Pushes its grid from its own position every frame.
class VectorGridForce : public engine::Behaviour {
    RAILSHOT_COMPONENT(VectorGridForce, engine::Behaviour)
  public:
    engine::Ref<VectorGrid> m_VectorGrid;
    float m_ForceScale = 1;
    bool m_Directional = false;
    engine::Vector3 m_ForceDirection{0, 0, 1};
    float m_Radius = 1;
    engine::Color m_Color = engine::Color::White();
    bool m_HasColor = false;

    void Update() override;
    void Visit(engine::FieldVisitor& v) override;
};

}  // namespace game
