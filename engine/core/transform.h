#pragma once
// Position, rotation and scale of a game object in a parent hierarchy. UI objects
// also carry rectangle data (anchors, pivot, anchored position, size).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

struct RectData {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    // Layout bookkeeping of the UI toolkit (not content): the anchored and local
    // positions and the anchor reference last reconciled, so a change to either
    // position is carried over to the other.
    Vector2 syncedAnchored{0.0f};
    Vector2 syncedLocal{0.0f};
    Vector2 syncedReference{0.0f};
    bool synced = false;
    // Which UI kinds the object's components hold, as the layout pass last found them,
    // and the component list it found them in (its size, start and last entry).
    uint8_t uiKinds = 0;
    size_t uiKindsCount = 0;
    const void* uiKindsFirst = nullptr;
    const void* uiKindsLast = nullptr;
    void Visit(FieldVisitor& v) {
        v("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)(
            "anchoredPosition", anchoredPosition)("sizeDelta", sizeDelta);
    }
};

enum class Space { World, Self };

class Transform final : public Component {
    RAILSHOT_COMPONENT(Transform, Component)
  public:
    Transform();
    ~Transform() override;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    std::vector<Transform*> Children() const;
    // Re-parents; keeps the world pose unless worldPositionStays is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // A direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    // Depth-first search of the whole subtree by name (excluding itself).
    Transform* FindDeep(std::string_view name) const;
    // Path of names from the root ("UICanva/Canvas/HomePanel").
    std::string PathFromRoot() const;

    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(QuatFromEuler(e)); }
    void SetLocalScale(const Vector3& s);
    void SetLocalPose(const Vector3& p, const Quaternion& q);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return EulerFromQuat(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(QuatFromEuler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 up() const { return rotation() * Vec3::up; }
    Vector3 right() const { return rotation() * Vec3::right; }
    void SetForward(const Vector3& f) { SetRotation(LookRotation(f, Vec3::up)); }

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up) {
        LookAt(target.position(), worldUp);
    }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;

    // UI rectangle data; none until made (UI objects always have it).
    RectData* rect() const { return rect_.get(); }
    RectData& EnsureRect();
    bool isRect() const { return rect_ != nullptr; }

    // Bumps whenever this transform or an ancestor moves (for caches elsewhere).
    uint64_t version() const;
    bool hasChanged = false;  // set on every change; users clear it

    void Visit(FieldVisitor& v) override;

  private:
    friend class GameObject;
    friend class World;
    friend class PrefabBuilder;
    void MarkDirty();
    void Recompute() const;

    Transform* parent_ = nullptr;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.0f};
    std::unique_ptr<RectData> rect_;
    mutable Matrix4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    mutable uint64_t version_ = 1;
};

}  // namespace engine
