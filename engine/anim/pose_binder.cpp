/*
 * Mixes weighted clips into one pose and writes it to an object hierarchy. Bind resolves a clip's
 * curves once to slots, which are shared by clips driving the same thing, and records the value
 * found there as the rest value. A frame runs BeginFrame to zero the sums, Add for each clip that
 * plays, then Apply, which fills missing weight from the rest values and writes the result. Slots
 * refer to one another by index, because their vectors grow. Objects that have gone are skipped
 * and set needsRebind_.
 */
#include "engine/anim/pose_binder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

// Finds a component's field by name while the component visits its fields; the first match wins.
// It holds only a reference to the name, so that string must outlive it, and it keeps the address
// of the FieldOps, by which Bind later tells the field's type.
struct FieldFinder : FieldVisitor {
    explicit FieldFinder(const std::string& n) : name(n) {}
    void Visit(const char* n, void* field, const FieldOps& ops) override {
        if (!ptr && name == n) {
            ptr = field;
            this->ops = &ops;
        }
    }
    const std::string& name;
    void* ptr = nullptr;
    const FieldOps* ops = nullptr;
};

Vector4 AsVec(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

// q and -q are the same rotation, but adding them cancels out. Flipping q to the reference's side
// keeps weighted sums usable: against (0, 0, 0, 1), a q of (0, 0, 0, -1) becomes (0, 0, 0, 1).
Quaternion Aligned(const Quaternion& q, const Vector4& reference) {
    return glm::dot(AsVec(q), reference) < 0.0f ? -q : q;
}

// How many float channels a component field offers, with a pointer to each.
int FloatChannels(void* field, const FieldOps& ops, float* out[4]) {
    // Types are told apart by the address of their ops, which relies on OpsOf returning the same
    // object for a type each time.
    if (&ops == &OpsOf<Vector2>()) {
        auto& v = *static_cast<Vector2*>(field);
        out[0] = &v.x, out[1] = &v.y;
        return 2;
    }
    if (&ops == &OpsOf<Vector3>()) {
        auto& v = *static_cast<Vector3*>(field);
        out[0] = &v.x, out[1] = &v.y, out[2] = &v.z;
        return 3;
    }
    if (&ops == &OpsOf<Vector4>()) {
        auto& v = *static_cast<Vector4*>(field);
        out[0] = &v.x, out[1] = &v.y, out[2] = &v.z, out[3] = &v.w;
        return 4;
    }
    if (&ops == &OpsOf<Color>()) {
        auto& c = *static_cast<Color*>(field);
        out[0] = &c.r, out[1] = &c.g, out[2] = &c.b, out[3] = &c.a;
        return 4;
    }
    // Zero stands for a field without channels; Bind then takes it only if it is a float, int or
    // bool and the curve names no channel.
    return 0;
}

}  // namespace

// The containers are emptied together because they hold indices into one another. Rest values go
// too, so the next Bind records whatever the objects hold at that moment, even a half-blended
// pose.
void PoseBinder::Clear() {
    clips_.clear();
    scalars_.clear();
    rotations_.clear();
    targets_.clear();
    slotIndex_.clear();
    needsRebind_ = false;
}

void PoseBinder::Warn(const AnimationClip& clip, const ClipTrack& track,
                      const std::string& why) const {
    Log::Warning("animator on \"{}\": clip \"{}\" curve {}: {}; curve skipped", root_.name(),
                 clip.name(), track.Describe(), why);
}

// Gives each transform one target, however many curves or clips move it. The -1 sets this key
// apart from those of ScalarFor, which share the map and pair the same transform with a property
// number.
int PoseBinder::TargetFor(Transform* t) {
    const auto key = std::make_pair(static_cast<const void*>(t), -1);
    if (auto it = slotIndex_.find(key); it != slotIndex_.end()) return it->second;
    Target target;
    target.transform.Reset(t);
    targets_.push_back(target);
    const int index = static_cast<int>(targets_.size()) - 1;
    slotIndex_[key] = index;
    return index;
}

// The first caller for a key creates the slot; later ones get its index, and the Scalar they bring
// is dropped along with its rest value. So if one clip has already moved x from 0 to 3 when a
// second clip binds, the rest value stays 0.
int PoseBinder::ScalarFor(const void* key, int code, Scalar s) {
    const auto k = std::make_pair(key, code);
    if (auto it = slotIndex_.find(k); it != slotIndex_.end()) return it->second;
    scalars_.push_back(std::move(s));
    const int index = static_cast<int>(scalars_.size()) - 1;
    slotIndex_[k] = index;
    return index;
}

// Reads the field as the float that curves are blended in, a bool counting as 1 or 0. Kinds that
// carry no pointer give 0.
float PoseBinder::Value(const Scalar& s) const {
    switch (s.kind) {
        case Kind::Float:
            return *static_cast<const float*>(s.ptr);
        case Kind::Int:
            return static_cast<float>(*static_cast<const int*>(s.ptr));
        case Kind::Bool:
            return *static_cast<const bool*>(s.ptr) ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

// Resolves a clip's curves on first use and finds the result by the clip's address afterwards. A
// curve that cannot be bound is warned about and left out, while the others still play. The
// returned reference points into clips_, so binding another new clip may invalidate it.
PoseBinder::ClipBinding& PoseBinder::Bind(const AnimationClip& clip) {
    for (auto& b : clips_)
        if (b.clip == &clip) return b;
    ClipBinding b;
    b.clip = &clip;
    const auto& tracks = clip.tracks();
    for (int i = 0; i < static_cast<int>(tracks.size()); ++i) {
        const ClipTrack& track = tracks[i];
        Transform* t = track.path.empty() ? root_.transform() : root_.transform()->Find(track.path);
        if (!t) {
            Warn(clip, track, "no object at that path");
            continue;
        }
        const int p = static_cast<int>(track.property);
        switch (track.property) {
            case TrackProperty::PositionX:
            case TrackProperty::PositionY:
            case TrackProperty::PositionZ:
            case TrackProperty::ScaleX:
            case TrackProperty::ScaleY:
            case TrackProperty::ScaleZ:
            case TrackProperty::AnchoredX:
            case TrackProperty::AnchoredY:
            case TrackProperty::SizeX:
            case TrackProperty::SizeY: {
                // This test and the ones below lean on the order of TrackProperty: position,
                // scale, anchored, size, with the axes adjacent. PositionY minus PositionX is 1,
                // which picks the y component.
                const bool rect = track.property >= TrackProperty::AnchoredX;
                if (rect && !t->rect()) {
                    Warn(clip, track, "not a UI object");
                    continue;
                }
                float rest = 0.0f;
                // Will point into targets_. ScalarFor does not grow that vector, so the pointer
                // still holds when the slot is stored; a TargetFor call in between could break it.
                int* cell = nullptr;
                const int target = TargetFor(t);
                Target& tg = targets_[target];
                if (p <= static_cast<int>(TrackProperty::PositionZ)) {
                    const int c = p - static_cast<int>(TrackProperty::PositionX);
                    rest = t->localPosition()[c];
                    cell = &tg.pos[c];
                } else if (p <= static_cast<int>(TrackProperty::ScaleZ)) {
                    const int c = p - static_cast<int>(TrackProperty::ScaleX);
                    rest = t->localScale()[c];
                    cell = &tg.scale[c];
                } else if (p <= static_cast<int>(TrackProperty::AnchoredY)) {
                    const int c = p - static_cast<int>(TrackProperty::AnchoredX);
                    rest = t->rect()->anchoredPosition[c];
                    cell = &tg.anchored[c];
                } else {
                    const int c = p - static_cast<int>(TrackProperty::SizeX);
                    rest = t->rect()->sizeDelta[c];
                    cell = &tg.size[c];
                }
                Scalar s;
                // Has no pointer to write through: Apply collects the finished channels by way of
                // the target's cells and sets the transform from them.
                s.kind = Kind::TransformChannel;
                s.owner.Reset(t);
                s.target = target;
                s.rest = rest;
                const int slot = ScalarFor(t, p, std::move(s));
                *cell = slot;
                b.scalars.push_back({i, slot});
                break;
            }
            case TrackProperty::EulerX:
            case TrackProperty::EulerY:
            case TrackProperty::EulerZ:
            case TrackProperty::QuatX:
            case TrackProperty::QuatY:
            case TrackProperty::QuatZ:
            case TrackProperty::QuatW: {
                const int target = TargetFor(t);
                // All rotation curves of a transform feed one slot. The rest rotation is kept in
                // both forms: the angles fill axes that a clip leaves out, the quaternion fills
                // missing weight.
                if (targets_[target].rotation < 0) {
                    Rotation r;
                    r.target = target;
                    r.restEuler = t->localEulerAngles();
                    r.restQ = t->localRotation();
                    rotations_.push_back(r);
                    targets_[target].rotation = static_cast<int>(rotations_.size()) - 1;
                }
                const int slot = targets_[target].rotation;
                auto use = std::find_if(b.rotations.begin(), b.rotations.end(),
                                        [&](const RotationUse& u) { return u.slot == slot; });
                // One use per clip and transform gathers its separate curves; -1 marks those the
                // clip lacks.
                if (use == b.rotations.end()) {
                    b.rotations.push_back({slot, {-1, -1, -1}, {-1, -1, -1, -1}});
                    use = b.rotations.end() - 1;
                }
                if (track.isQuaternion())
                    use->quat[p - static_cast<int>(TrackProperty::QuatX)] = i;
                else
                    use->track[p - static_cast<int>(TrackProperty::EulerX)] = i;
                break;
            }
            case TrackProperty::Active: {
                GameObject* g = t->gameObject();
                Scalar s;
                s.kind = Kind::Active;
                s.owner.Reset(g);
                s.rest = g->activeSelf() ? 1.0f : 0.0f;
                b.scalars.push_back({i, ScalarFor(g, p, std::move(s))});
                break;
            }
            case TrackProperty::Field: {
                const TypeInfo* type = TypeRegistry::Find(track.componentType);
                if (!type) {
                    Warn(clip, track, "no component type \"" + track.componentType + "\"");
                    continue;
                }
                Component* c = t->gameObject()->GetComponent(*type);
                if (!c) {
                    Warn(clip, track, "the object has no " + track.componentType);
                    continue;
                }
                FieldFinder finder(track.field);
                c->Visit(finder);
                if (!finder.ptr) {
                    Warn(clip, track,
                         track.componentType + " has no field \"" + track.field + "\"");
                    continue;
                }
                Scalar s;
                s.owner.Reset(c);
                float* channels[4] = {};
                const int n = FloatChannels(finder.ptr, *finder.ops, channels);
                if (n > 0) {
                    // A curve on a vector or colour must say which channel it drives: for a
                    // Vector3, 0 to 2 pass, while -1 and 3 are refused.
                    if (track.channel < 0 || track.channel >= n) {
                        Warn(clip, track,
                             "the field has " + std::to_string(n) + " channels; name one");
                        continue;
                    }
                    s.kind = Kind::Float;
                    s.ptr = channels[track.channel];
                } else if (track.channel >= 0) {
                    Warn(clip, track, "the field has no channels");
                    continue;
                } else if (finder.ops == &OpsOf<float>()) {
                    s.kind = Kind::Float;
                    s.ptr = finder.ptr;
                } else if (finder.ops == &OpsOf<int>()) {
                    s.kind = Kind::Int;
                    s.ptr = finder.ptr;
                } else if (finder.ops == &OpsOf<bool>()) {
                    s.kind = Kind::Bool;
                    s.ptr = finder.ptr;
                } else {
                    Warn(clip, track,
                         std::string("a ") + finder.ops->kind + " field cannot be animated");
                    continue;
                }
                // Needs kind and ptr set by the branches above, as it reads the field through
                // them.
                s.rest = Value(s);
                // Copied out first: the call below moves s, and the order in which arguments are
                // evaluated is not fixed. Using the field's address as key makes clips that drive
                // the same field share a slot.
                const void* key = s.ptr;
                b.scalars.push_back({i, ScalarFor(key, 0, std::move(s))});
                break;
            }
        }
    }
    clips_.push_back(std::move(b));
    return clips_.back();
}

// Clears the sums but keeps bindings and rest values. With touched reset, Apply leaves alone
// whatever no clip claims this frame.
void PoseBinder::BeginFrame() {
    for (auto& s : scalars_) {
        s.acc = s.weight = 0.0f;
        s.touched = false;
    }
    for (auto& r : rotations_) {
        r.acc = Vector4(0.0f);
        r.weight = 0.0f;
        r.touched = false;
    }
}

void PoseBinder::Add(const AnimationClip& clip, float localTime, float weight) {
    ClipBinding& b = Bind(clip);
    // A clip without weight still claims its slots, so Apply writes the rest values there instead
    // of leaving the previous pose standing.
    if (weight <= 0.0f) {
        for (const ScalarUse& u : b.scalars)
            scalars_[u.slot].touched = true;
        for (const RotationUse& u : b.rotations)
            rotations_[u.slot].touched = true;
        return;
    }
    const auto& tracks = clip.tracks();
    for (const ScalarUse& u : b.scalars) {
        Scalar& s = scalars_[u.slot];
        s.touched = true;
        // The sum is settled in Apply: clips at 0.75 and 0.25 with values 4 and 8 leave acc 5 and
        // weight 1.
        s.acc += weight * tracks[u.track].curve.Evaluate(localTime);
        s.weight += weight;
    }
    for (const RotationUse& u : b.rotations) {
        Rotation& r = rotations_[u.slot];
        r.touched = true;
        Quaternion q;
        // Quaternion curves count only as a full set of four, and then win over Euler curves. The
        // constructor takes w first, hence quat[3] leads.
        if (u.quat[0] >= 0 && u.quat[1] >= 0 && u.quat[2] >= 0 && u.quat[3] >= 0) {
            const Quaternion sampled(tracks[u.quat[3]].curve.Evaluate(localTime),
                                     tracks[u.quat[0]].curve.Evaluate(localTime),
                                     tracks[u.quat[1]].curve.Evaluate(localTime),
                                     tracks[u.quat[2]].curve.Evaluate(localTime));
            // Each component is sampled on its own curve, so the result need not have unit length.
            // Near zero there is no direction to recover, and the rest rotation stands in.
            const float len = glm::length(sampled);
            q = len > 1e-6f ? sampled / len : r.restQ;
        } else {
            // Axes without a curve stay at rest: a clip that turns only y keeps the rest x and z.
            Vector3 e = r.restEuler;
            for (int a = 0; a < 3; ++a)
                if (u.track[a] >= 0) e[a] = tracks[u.track[a]].curve.Evaluate(localTime);
            q = QuatFromEuler(e);
        }
        // The running sum is the reference once it has weight, the rest rotation before that, so
        // each clip is added on the same side.
        const Vector4 reference = r.weight > 0.0f ? r.acc : AsVec(r.restQ);
        r.acc += weight * AsVec(Aligned(q, reference));
        r.weight += weight;
    }
}

// Scalars are settled first, because the target loop reads their finished acc. That overwrites the
// sums, so a second call without BeginFrame would blend them again.
void PoseBinder::Apply() {
    for (auto& s : scalars_) {
        // With rest 4 and one clip at weight 0.25 giving 8, acc is 2 and becomes 2 + 0.75 * 4 = 5.
        // Weights adding up to more than 1 are averaged by the division.
        if (!s.touched) continue;
        // What the playing clips leave over comes from the rest value.
        s.acc = s.weight >= 1.0f ? s.acc / s.weight : s.acc + (1.0f - s.weight) * s.rest;
        // Transform channels and active states are only settled here and written further down.
        if (s.kind != Kind::Float && s.kind != Kind::Int && s.kind != Kind::Bool) continue;
        // ptr leads into the owner's memory, so it must not be followed once the owner is gone.
        if (!s.owner) {
            needsRebind_ = true;
            continue;
        }
        if (s.kind == Kind::Float)
            *static_cast<float*>(s.ptr) = s.acc;
        else if (s.kind == Kind::Int)
            *static_cast<int*>(s.ptr) = static_cast<int>(std::lround(s.acc));
        else
            *static_cast<bool*>(s.ptr) = s.acc >= 0.5f;
    }
    // Writes out only for a touched slot, so a channel without a playing curve keeps its present
    // value.
    auto final = [&](int slot, float& out) {
        if (slot < 0 || !scalars_[slot].touched) return false;
        out = scalars_[slot].acc;
        return true;
    };
    for (auto& tg : targets_) {
        Transform* t = tg.transform.Get();
        if (!t) {
            needsRebind_ = true;
            continue;
        }
        Vector3 p = t->localPosition();
        bool moved = false;
        // Uses |= because || would stop calling final after the first axis that moved.
        for (int c = 0; c < 3; ++c)
            moved |= final(tg.pos[c], p[c]);
        Quaternion q = t->localRotation();
        bool turned = false;
        if (tg.rotation >= 0 && rotations_[tg.rotation].touched) {
            const Rotation& r = rotations_[tg.rotation];
            // Missing weight is topped up with the rest rotation, flipped to the side of the sum.
            // A surplus needs no division, since normalize removes the scale.
            Vector4 v = r.acc;
            if (r.weight <= 0.0f)
                v = AsVec(r.restQ);
            else if (r.weight < 1.0f)
                v += (1.0f - r.weight) * AsVec(Aligned(r.restQ, r.acc));
            q = glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
            turned = true;
        }
        // Position and rotation are set together, and only if one of them differs from what the
        // transform holds.
        if ((moved && p != t->localPosition()) || (turned && q != t->localRotation()))
            t->SetLocalPose(p, q);
        Vector3 sc = t->localScale();
        bool scaled = false;
        for (int c = 0; c < 3; ++c)
            scaled |= final(tg.scale[c], sc[c]);
        if (scaled && sc != t->localScale()) t->SetLocalScale(sc);
        if (RectData* rect = t->rect()) {
            for (int c = 0; c < 2; ++c) {
                final(tg.anchored[c], rect->anchoredPosition[c]);
                final(tg.size[c], rect->sizeDelta[c]);
            }
        }
    }
    // Switching objects runs their hooks, which may rebind or destroy this animator:
    // last, from a list of our own.
    std::vector<std::pair<Ref<GameObject>, bool>> switches;
    for (auto& s : scalars_) {
        if (s.kind != Kind::Active || !s.touched) continue;
        auto* g = static_cast<GameObject*>(s.owner.Get());
        if (!g) {
            needsRebind_ = true;
            continue;
        }
        const bool want = s.acc >= 0.5f;
        // Only changes are queued: a blend of 0.4 switches an active object off and leaves an
        // inactive one alone.
        if (g->activeSelf() != want) switches.emplace_back(g, want);
    }
    // Each reference is tested again, since the hooks of an earlier switch may have destroyed a
    // later object. No member is used from here on, as this binder may be gone too.
    for (auto& [g, want] : switches)
        if (g) g->SetActive(want);
}

}  // namespace engine
