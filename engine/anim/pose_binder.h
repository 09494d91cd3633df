#pragma once
// Internal to the animator: ties clip tracks to the values they drive on one
// animated hierarchy and blends weighted clip samples into them. Each driven value
// keeps the value it had when first bound (its rest value), which fills whatever
// weight the playing clips leave over, so a property only one side of a blend
// animates eases to or from where it was.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"

namespace engine {

class PoseBinder {
  public:
    explicit PoseBinder(GameObject& root) : root_(root) {}

    void Clear();
    // One frame: BeginFrame, Add each playing clip at its local time (seconds) and
    // weight, then Apply. A weight of 0 sends the clip's values back to rest (a state
    // that has just finished blending out).
    void BeginFrame();
    void Add(const AnimationClip& clip, float localTime, float weight);
    void Apply();
    // A bound target was destroyed since the last Clear.
    bool needsRebind() const { return needsRebind_; }
    size_t slotCount() const { return scalars_.size() + rotations_.size(); }

  private:
    enum class Kind { TransformChannel, Float, Int, Bool, Active };
    struct Scalar {
        Kind kind = Kind::Float;
        void* ptr = nullptr;
        Ref<Object> owner;
        int target = -1;  // TransformChannel: index in targets_
        float rest = 0, acc = 0, weight = 0;
        bool touched = false;
    };
    struct Rotation {
        int target = -1;
        Vector3 restEuler{0.0f};
        Quaternion restQ{1, 0, 0, 0};
        Vector4 acc{0.0f};
        float weight = 0;
        bool touched = false;
    };
    struct Target {
        Ref<Transform> transform;
        int pos[3] = {-1, -1, -1};
        int scale[3] = {-1, -1, -1};
        int anchored[2] = {-1, -1};
        int size[2] = {-1, -1};
        int rotation = -1;
    };
    struct ScalarUse {
        int track;
        int slot;
    };
    struct RotationUse {
        int slot;
        int track[3];  // Euler x, y, z
        int quat[4];   // quaternion x, y, z, w; used when all four are there
    };
    struct ClipBinding {
        const AnimationClip* clip = nullptr;
        std::vector<ScalarUse> scalars;
        std::vector<RotationUse> rotations;
    };

    ClipBinding& Bind(const AnimationClip& clip);
    int TargetFor(Transform* t);
    int ScalarFor(const void* key, int code, Scalar s);
    void Warn(const AnimationClip& clip, const ClipTrack& track, const std::string& why) const;
    float Value(const Scalar& s) const;

    GameObject& root_;
    std::vector<ClipBinding> clips_;
    std::vector<Scalar> scalars_;
    std::vector<Rotation> rotations_;
    std::vector<Target> targets_;
    std::map<std::pair<const void*, int>, int> slotIndex_;
    bool needsRebind_ = false;
};

}  // namespace engine
