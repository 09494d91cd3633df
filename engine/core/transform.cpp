/*
 * Keeps a tree of local poses and derives world poses from them on demand. The setters write local
 * fields and call MarkDirty, which flags the subtree; the world matrix and rotation are rebuilt by
 * Recompute at the next read, parent first. World-space setters convert into the parent's frame
 * and then use the local setters. Objects are owned by their parent's children_ list or their
 * scene's roots_, while parent_ is a plain back pointer, so SetParent hands the ownership change
 * to World.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(Transform)

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

int Transform::childCount() const {
    return gameObject() ? static_cast<int>(gameObject()->children_.size()) : 0;
}

Transform* Transform::GetChild(int index) const {
    if (!gameObject() || index < 0 || index >= childCount()) return nullptr;
    return gameObject()->children_[index]->transform();
}

std::vector<Transform*> Transform::Children() const {
    std::vector<Transform*> out;
    if (gameObject())
        for (const auto& c : gameObject()->children_)
            out.push_back(c->transform());
    return out;
}

// A no-op when the transform has no game object or already has this parent. A null newParent makes
// the object a root.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject();
    if (!self || newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // The world pose depends on the old parent chain, so it has to be read before Detach cuts the
    // link.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    World& world = World::Current();
    // The scene argument counts only for a new root; under a parent, Adopt takes the parent's
    // scene.
    world.Adopt(world.Detach(self), newParent, self->scene_ ? self->scene_ : world.activeScene());
    if (worldPositionStays) {
        SetPositionAndRotation(wp, wr);
        // Tests parent_ and not newParent, because Adopt makes the object a root when the
        // requested parent is destroyed or an asset.
        if (parent_) {
            // Per axis, world scale 6 under a parent of 2 gives local scale 3. A parent axis of 0
            // cannot be divided out, so the world value is stored as it is.
            const Vector3 ps = parent_->lossyScale();
            SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z});
        } else {
            SetLocalScale(ws);
        }
    }
    MarkDirty();
}

int Transform::GetSiblingIndex() const {
    const GameObject* self = gameObject();
    if (!self) return 0;
    // Siblings live in the parent's list or, for a root, in the scene's. An object with neither
    // reports index 0.
    const auto* list = parent_ ? &parent_->gameObject()->children_
                               : (self->scene_ ? &self->scene_->roots_ : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == self) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* self = gameObject();
    if (!self) return;
    auto* list = parent_ ? &parent_->gameObject()->children_
                         : (self->scene_ ? &self->scene_->roots_ : nullptr);
    if (!list || list->empty()) return;
    const int from = GetSiblingIndex();
    // Any index is accepted and pulled into range, which SetAsLastSibling relies on with its huge
    // value.
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == index) return;
    // The owner must be moved out before the erase, or erasing the slot would delete the object.
    // The index is the final place: in A B C D, moving A to 2 leaves B C D, then B C A D.
    auto item = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(item));
    // Sibling order does not affect the pose, so neither the cache nor the version is touched.
    hasChanged = true;
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Walks one name at a time and takes the first live child that matches, without going back to try
// a later sibling of the same name. Empty parts are skipped, so "/a//b" finds the same as "a/b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        if (!part.empty()) {
            for (const auto& c : cur->gameObject()->children_)
                if (c->name() == part && !c->IsDestroyed()) {
                    next = c->transform();
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // Still being at the start means that no name was given, which counts as not found.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Checks a child, then its whole subtree, before the next sibling; a destroyed child hides
// everything below it.
Transform* Transform::FindDeep(std::string_view name) const {
    if (!gameObject()) return nullptr;
    for (const auto& c : gameObject()->children_) {
        if (c->IsDestroyed()) continue;
        if (c->name() == name) return c->transform();
        if (Transform* t = c->transform()->FindDeep(name)) return t;
    }
    return nullptr;
}

std::string Transform::PathFromRoot() const {
    std::string path = name();
    for (const Transform* t = parent_; t; t = t->parent_)
        path = t->name() + "/" + path;
    return path;
}

// Visits the whole subtree on each call, so the cost grows with its size. SetLocalPose therefore
// writes both fields before a single call.
void Transform::MarkDirty() {
    hasChanged = true;
    ++version_;
    if (dirty_) {
        // Invariant: a dirty transform has only dirty descendants; still bump versions.
        if (gameObject())
            for (const auto& c : gameObject()->children_)
                c->transform()->MarkDirty();
        return;
    }
    dirty_ = true;
    if (gameObject())
        for (const auto& c : gameObject()->children_)
            c->transform()->MarkDirty();
}

uint64_t Transform::version() const {
    return version_;
}

void Transform::Recompute() const {
    // Applied right to left: scale, rotation, translation. With scale 2, no rotation and position
    // (10,0,0), the point (1,0,0) lands on (12,0,0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    if (parent_) {
        // Reading the parent refreshes it first if it is dirty, up to the root. No clean transform
        // is then left below a dirty one, as MarkDirty expects.
        world_ = parent_->localToWorldMatrix() * local;
        // Rotation is tracked apart from the matrix, whose axes also carry scale. Normalizing
        // stops rounding errors from growing down the chain.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) Recompute();
    return world_;
}
Matrix4 Transform::worldToLocalMatrix() const {
    // Inverted anew on each call; it needs a non-zero scale on every axis up the chain.
    return glm::inverse(localToWorldMatrix());
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPose(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}
Quaternion Transform::rotation() const {
    if (dirty_) Recompute();
    return worldRotation_;
}
// Multiplies scales axis by axis and ignores rotation, so it is only approximate below a rotated
// parent with uneven scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s *= t->localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetLocalPose(parent_ ? parent_->InverseTransformPoint(p) : p,
                 parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::Translate(const Vector3& d, Space space) {
    // A Self step follows the object's own axes but keeps its length in world units, since
    // TransformDirection does not scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}
void Transform::Rotate(const Vector3& e, Space space) {
    const Quaternion q = QuatFromEuler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = AngleAxis(degrees, axis);
    // Turns both the offset from the point and the facing. A half turn about y around (1,0,0)
    // takes (3,0,0) to (-1,0,0).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}
void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    // A w of 0 drops the translation that TransformPoint keeps with its w of 1.
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

RectData& Transform::EnsureRect() {
    if (!rect_) rect_ = std::make_unique<RectData>();
    return *rect_;
}

void Transform::Visit(FieldVisitor& v) {
    // The visitor gets the fields directly, past the setters, so no MarkDirty happens here.
    v("position", localPosition_)("rotation", localRotation_)("scale", localScale_);
    if (rect_) v("rect", *rect_);
}

}  // namespace engine
