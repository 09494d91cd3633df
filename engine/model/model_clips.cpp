/*
 * Turns the animations of a glTF document into AnimationClips. For each channel, Sample decodes
 * the keys into flat arrays, translations and rotations are then changed to the engine's axes, and
 * AddTracks splits the result into one curve per component, filed under the node's path from the
 * root. The object tree has to be complete beforehand, because those paths come from its parent
 * links and names.
 */
#include "engine/model/model_clips.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/model/gltf_accessor.h"
#include "engine/model/gltf_axes.h"

namespace engine::gltf {

namespace {

// A lower bound, so that a clip with no keys, or with a single key at time 0, does not end up with
// zero length.
constexpr float kMinLength = 1.0f / 60.0f;
// Two rotation keys further apart than this get keys in between (slerped), so the
// per-channel blend of quaternion curves stays on the arc.
constexpr float kMaxKeyDegrees = 15.0f;

// Climbs from the node and puts each name in front, leaving out the root's own: a hand under an
// arm under the root gives "arm/hand". The root itself gives an empty path.
std::string PathFrom(const GameObject& root, const Transform* t) {
    std::string path;
    for (; t && t != root.transform(); t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

// Component c of key k sits at k * n + c in `values`, and in the tangent lists too, which are
// empty unless `cubic` is set.
struct Sampled {
    std::vector<float> times;
    std::vector<float> values;   // per key: `n` values
    std::vector<float> in, out;  // CUBICSPLINE tangents, same layout
    int n = 0;
    CurveInterpolation interp = CurveInterpolation::Linear;
    bool cubic = false;
};

Sampled Sample(const tinygltf::Model& doc, const tinygltf::AnimationSampler& s, int n) {
    Sampled out;
    out.n = n;
    out.times = ReadFloats(doc, s.input);
    const auto raw = ReadFloats(doc, s.output);
    const size_t keys = out.times.size();
    if (s.interpolation == "CUBICSPLINE") {
        out.cubic = true;
        out.interp = CurveInterpolation::Smooth;
        // CUBICSPLINE stores three groups per key: in-tangent, value, out-tangent. With n = 3, key
        // 1 has them starting at floats 9, 12 and 15.
        for (size_t k = 0; k < keys; ++k)
            for (int c = 0; c < n; ++c) {
                out.in.push_back(raw[(k * 3 + 0) * n + c]);
                out.values.push_back(raw[(k * 3 + 1) * n + c]);
                out.out.push_back(raw[(k * 3 + 2) * n + c]);
            }
    } else {
        out.interp =
            s.interpolation == "STEP" ? CurveInterpolation::Constant : CurveInterpolation::Linear;
        out.values.assign(raw.begin(), raw.begin() + keys * n);
    }
    return out;
}

// For translations only. The tangents are slopes of the same component, so their x changes sign
// along with the value's.
void ToEngineVectors(Sampled& s) {
    for (size_t k = 0; k < s.times.size(); ++k) {
        s.values[k * 3] = -s.values[k * 3];
        if (s.cubic) {
            s.in[k * 3] = -s.in[k * 3];
            s.out[k * 3] = -s.out[k * 3];
        }
    }
}

// Rotations to our axes, each key on the same side of the sphere as the one before.
void ToEngineRotations(Sampled& s) {
    Vector4 prev(0.0f);
    for (size_t k = 0; k < s.times.size(); ++k) {
        float* v = &s.values[k * 4];
        Vector4 q(v[0], -v[1], -v[2], v[3]);
        // q and -q are the same rotation, but blending component by component between opposite
        // signs would leave the short arc. A negative dot product with the key before therefore
        // flips this one. prev holds the key after its flip, so the choice carries along the whole
        // track.
        const float sign = k > 0 && glm::dot(q, prev) < 0.0f ? -1.0f : 1.0f;
        q *= sign;
        v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
        prev = q;
        if (s.cubic) {
            // Tangents take the same mirroring and the same flip as their key; otherwise the
            // slopes would point away from the values they belong to.
            for (auto* t : {&s.in[k * 4], &s.out[k * 4]}) {
                t[1] = -t[1], t[2] = -t[2];
                for (int c = 0; c < 4; ++c)
                    t[c] *= sign;
            }
        }
    }
    // Only linear tracks get extra keys: stepped ones hold a value until the next key, and cubic
    // ones are shaped by their tangents.
    if (s.cubic || s.interp != CurveInterpolation::Linear) return;
    Sampled dense = s;
    dense.times.clear();
    dense.values.clear();
    for (size_t k = 0; k < s.times.size(); ++k) {
        const Quaternion a(s.values[k * 4 + 3], s.values[k * 4], s.values[k * 4 + 1],
                           s.values[k * 4 + 2]);
        if (k > 0) {
            // The previous key, read backwards from the start of this one: k * 4 - 1 is its w and
            // k * 4 - 4 its x.
            const Quaternion b(s.values[k * 4 - 1], s.values[k * 4 - 4], s.values[k * 4 - 3],
                               s.values[k * 4 - 2]);
            const float angle = QuatAngle(b, a);
            // A turn of 40 degrees gives ceil(40 / 15) = 3 steps, so two keys are added, at one
            // third and two thirds of the way. A turn of 15 degrees or less adds none.
            const int steps = std::min(64, static_cast<int>(std::ceil(angle / kMaxKeyDegrees)));
            for (int i = 1; i < steps; ++i) {
                const float f = static_cast<float>(i) / steps;
                Quaternion q = glm::slerp(glm::normalize(b), glm::normalize(a), f);
                // Keeps the added key on the same side as the key it leads to, so the signs
                // settled above still hold.
                if (glm::dot(Vector4(q.x, q.y, q.z, q.w), Vector4(a.x, a.y, a.z, a.w)) < 0) q = -q;
                dense.times.push_back(s.times[k - 1] + f * (s.times[k] - s.times[k - 1]));
                dense.values.insert(dense.values.end(), {q.x, q.y, q.z, q.w});
            }
        }
        // The file's own keys are all kept, each after the ones inserted before it, so times stay
        // in order.
        dense.times.push_back(s.times[k]);
        dense.values.insert(dense.values.end(), {a.x, a.y, a.z, a.w});
    }
    s = std::move(dense);
}

// Curves hold single numbers, so a translation becomes three tracks and a rotation four. The
// property is `first` plus the component number, which relies on TrackProperty listing the
// components one after another in x, y, z, w order.
void AddTracks(AnimationClip& clip, const std::string& path, TrackProperty first,
               const Sampled& s) {
    for (int c = 0; c < s.n; ++c) {
        std::vector<Keyframe> keys;
        keys.reserve(s.times.size());
        for (size_t k = 0; k < s.times.size(); ++k) {
            Keyframe key;
            key.time = s.times[k];
            key.value = s.values[k * s.n + c];
            if (s.cubic) {
                key.inSlope = s.in[k * s.n + c];
                key.outSlope = s.out[k * s.n + c];
            }
            keys.push_back(key);
        }
        ClipTrack track;
        track.path = path;
        track.property = static_cast<TrackProperty>(static_cast<int>(first) + c);
        track.curve = AnimationCurve(std::move(keys), s.interp, s.cubic);
        clip.AddTrack(std::move(track));
    }
}

// Extras are free-form, so a value of the wrong type is passed over, not refused: `loop` keeps
// what the caller set, and an event without a numeric time or a text function is skipped while the
// others stay.
void ReadExtras(const tinygltf::Value& extras, bool& loop, std::vector<AnimationEvent>& events) {
    if (!extras.IsObject()) return;
    if (extras.Has("loop") && extras.Get("loop").IsBool()) loop = extras.Get("loop").Get<bool>();
    if (!extras.Has("events") || !extras.Get("events").IsArray()) return;
    const auto& list = extras.Get("events");
    for (size_t i = 0; i < list.ArrayLen(); ++i) {
        const auto& e = list.Get(static_cast<int>(i));
        if (!e.IsObject() || !e.Has("time") || !e.Get("time").IsNumber() || !e.Has("function") ||
            !e.Get("function").IsString())
            continue;
        AnimationEvent ev;
        ev.time = static_cast<float>(e.Get("time").GetNumberAsDouble());
        ev.function = e.Get("function").Get<std::string>();
        if (e.Has("parameter")) {
            const auto& p = e.Get("parameter");
            // IsInt comes before IsNumber because whole numbers satisfy both: 3 stays an integer,
            // 0.5 becomes a float.
            if (p.IsString())
                ev.parameter = p.Get<std::string>();
            else if (p.IsInt())
                ev.parameter = p.GetNumberAsInt();
            else if (p.IsNumber())
                ev.parameter = static_cast<float>(p.GetNumberAsDouble());
        }
        events.push_back(std::move(ev));
    }
}

}  // namespace

// `nodes` is indexed by glTF node number and holds null for nodes that are not in the tree under
// `root`.
std::vector<std::shared_ptr<AnimationClip>> BuildClips(const tinygltf::Model& doc,
                                                       const GameObject& root,
                                                       const std::vector<Transform*>& nodes) {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (size_t a = 0; a < doc.animations.size(); ++a) {
        const auto& anim = doc.animations[a];
        // Ends up as the latest key time over all samplers of the animation, including those whose
        // channels are skipped below.
        float length = kMinLength;
        for (const auto& s : anim.samplers)
            for (float t : ReadFloats(doc, s.input))
                length = std::max(length, t);
        bool loop = true;
        std::vector<AnimationEvent> events;
        ReadExtras(anim.extras, loop, events);
        std::string name = anim.name.empty() ? Format("animation{}", a) : anim.name;
        // FindClip returns the first clip with a given name, so a repeated one gets the
        // animation's index added: a second "walk" at index 1 becomes "walk1".
        for (const auto& c : clips)
            if (c->name() == name) name = Format("{}{}", name, a);
        auto clip = std::make_shared<AnimationClip>(name, length, loop);
        for (const auto& ch : anim.channels) {
            // Skips channels without a target node, those aimed at nodes outside the scene, and
            // morph weights, which get no tracks here.
            if (ch.target_node < 0 || !nodes[ch.target_node] || ch.target_path == "weights")
                continue;
            const std::string path = PathFrom(root, nodes[ch.target_node]);
            const auto& sampler = anim.samplers[ch.sampler];
            if (ch.target_path == "translation") {
                Sampled s = Sample(doc, sampler, 3);
                ToEngineVectors(s);
                AddTracks(*clip, path, TrackProperty::PositionX, s);
            } else if (ch.target_path == "scale") {
                AddTracks(*clip, path, TrackProperty::ScaleX, Sample(doc, sampler, 3));
            } else if (ch.target_path == "rotation") {
                Sampled s = Sample(doc, sampler, 4);
                ToEngineRotations(s);
                AddTracks(*clip, path, TrackProperty::QuatX, s);
            }
        }
        for (auto& e : events)
            clip->AddEvent(std::move(e));
        clips.push_back(std::move(clip));
    }
    return clips;
}

}  // namespace engine::gltf
