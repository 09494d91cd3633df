#pragma once
// A 20-bone humanoid built in code, with the node names of the game's characters
// ("root", "hips", ... "foot_R", "head_point", "weapon_point"), for skinning tests
// and benchmarks: either one skinned mesh over the bones, or a rigid box on every
// bone (the same figure without skinning). Faces +Z, right hand at +X, feet at y 0,
// about 1.8 tall. WalkController() swings legs and arms in a one-second loop.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace fixture {

struct HumanoidBone {
    const char* name;
    int parent;                 // index into the list, -1 for the armature root
    engine::Vector3 local;      // position under the parent
    engine::Vector3 boxCenter;  // the bone's box, in its space (zero size: none)
    engine::Vector3 boxSize;
    engine::Color color;
};

inline const std::vector<HumanoidBone>& HumanoidBones() {
    using engine::Color;
    const Color skin(0.93f, 0.72f, 0.55f), shirt(0.2f, 0.45f, 0.85f), pants(0.25f, 0.25f, 0.32f),
        shoes(0.4f, 0.22f, 0.1f);
    static const std::vector<HumanoidBone> bones = {
        {"root", -1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, skin},
        {"hips", 0, {0, 1.0f, 0}, {0, 0, 0}, {0.32f, 0.18f, 0.2f}, pants},
        {"spine", 1, {0, 0.1f, 0}, {0, 0.12f, 0}, {0.3f, 0.25f, 0.18f}, shirt},
        {"chest", 2, {0, 0.25f, 0}, {0, 0.1f, 0}, {0.38f, 0.22f, 0.2f}, shirt},
        {"neck", 3, {0, 0.2f, 0}, {0, 0.05f, 0}, {0.1f, 0.1f, 0.1f}, skin},
        {"head", 4, {0, 0.1f, 0}, {0, 0.12f, 0.01f}, {0.22f, 0.26f, 0.24f}, skin},
        {"shoulder_L", 3, {-0.08f, 0.15f, 0}, {-0.06f, 0, 0}, {0.12f, 0.1f, 0.12f}, shirt},
        {"upper_arm_L", 6, {-0.14f, 0, 0}, {0, -0.14f, 0}, {0.1f, 0.28f, 0.1f}, shirt},
        {"lower_arm_L", 7, {0, -0.28f, 0}, {0, -0.125f, 0}, {0.09f, 0.25f, 0.09f}, shirt},
        {"hand_L", 8, {0, -0.25f, 0}, {0, -0.05f, 0}, {0.08f, 0.1f, 0.06f}, skin},
        {"shoulder_R", 3, {0.08f, 0.15f, 0}, {0.06f, 0, 0}, {0.12f, 0.1f, 0.12f}, shirt},
        {"upper_arm_R", 10, {0.14f, 0, 0}, {0, -0.14f, 0}, {0.1f, 0.28f, 0.1f}, shirt},
        {"lower_arm_R", 11, {0, -0.28f, 0}, {0, -0.125f, 0}, {0.09f, 0.25f, 0.09f}, shirt},
        {"hand_R", 12, {0, -0.25f, 0}, {0, -0.05f, 0}, {0.08f, 0.1f, 0.06f}, skin},
        {"upper_leg_L", 1, {-0.1f, -0.05f, 0}, {0, -0.225f, 0}, {0.14f, 0.45f, 0.14f}, pants},
        {"lower_leg_L", 14, {0, -0.45f, 0}, {0, -0.21f, 0}, {0.12f, 0.42f, 0.12f}, pants},
        {"foot_L", 15, {0, -0.42f, 0}, {0, -0.04f, 0.05f}, {0.1f, 0.08f, 0.24f}, shoes},
        {"upper_leg_R", 1, {0.1f, -0.05f, 0}, {0, -0.225f, 0}, {0.14f, 0.45f, 0.14f}, pants},
        {"lower_leg_R", 17, {0, -0.45f, 0}, {0, -0.21f, 0}, {0.12f, 0.42f, 0.12f}, pants},
        {"foot_R", 18, {0, -0.42f, 0}, {0, -0.04f, 0.05f}, {0.1f, 0.08f, 0.24f}, shoes},
    };
    return bones;
}

// The path of bone i below the figure's object ("root/hips/upper_leg_L").
inline std::string HumanoidPath(int i) {
    const auto& bones = HumanoidBones();
    std::string path = bones[i].name;
    for (int p = bones[i].parent; p >= 0; p = bones[p].parent)
        path = std::string(bones[p].name) + "/" + path;
    return path;
}

inline engine::Vector3 HumanoidRest(int i) {
    const auto& bones = HumanoidBones();
    engine::Vector3 p(0.0f);
    for (int b = i; b >= 0; b = bones[b].parent)
        p += bones[b].local;
    return p;
}

// One skinned mesh over all the boxes, vertex-coloured; the ends of limb boxes at
// their joint lean a quarter on the parent bone.
inline std::shared_ptr<engine::Mesh> HumanoidMesh() {
    using namespace engine;
    const auto& bones = HumanoidBones();
    auto cube = Mesh::Primitive(PrimitiveType::Cube);
    std::vector<CombineInstance> pieces;
    std::vector<int> pieceBone;
    for (int i = 0; i < static_cast<int>(bones.size()); ++i) {
        if (bones[i].boxSize == Vector3(0.0f)) continue;
        CombineInstance c;
        c.mesh = cube;
        c.transform = glm::translate(Matrix4(1.0f), HumanoidRest(i) + bones[i].boxCenter) *
                      glm::scale(Matrix4(1.0f), bones[i].boxSize);
        pieces.push_back(c);
        pieceBone.push_back(i);
    }
    auto mesh = Mesh::Combine(pieces, true, "humanoid");
    const size_t per = cube->vertices().size();
    std::vector<Color32> colors;
    std::vector<BoneWeight> weights;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const int b = pieceBone[p];
        const bool limb = std::string(bones[b].name).find("_arm") != std::string::npos ||
                          std::string(bones[b].name).find("_leg") != std::string::npos;
        for (size_t k = 0; k < per; ++k) {
            colors.push_back(ToColor32(bones[b].color));
            BoneWeight w;
            w.bones = {static_cast<uint16_t>(b), static_cast<uint16_t>(bones[b].parent), 0, 0};
            const bool top = cube->vertices()[k].y > 0.0f;
            w.weights = limb && top ? std::array<float, 4>{0.75f, 0.25f, 0, 0}
                                    : std::array<float, 4>{1, 0, 0, 0};
            weights.push_back(w);
        }
    }
    mesh->SetColors(std::move(colors));
    mesh->SetBoneWeights(std::move(weights));
    std::vector<Matrix4> bind;
    for (int i = 0; i < static_cast<int>(bones.size()); ++i)
        bind.push_back(glm::translate(Matrix4(1.0f), -HumanoidRest(i)));
    mesh->SetBindposes(std::move(bind));
    return mesh;
}

// The figure's bones under a new object, with "head_point" and "weapon_point".
// `mesh` set: one SkinnedMeshRenderer on the object drawing it with `material`;
// else a box renderer on every bone, coloured by `rigidMaterials` (one per colour
// the list uses, shared by every figure: keyed by index of first use).
inline engine::GameObject* BuildHumanoid(
    const std::string& name, const std::shared_ptr<engine::Mesh>& mesh,
    const std::shared_ptr<engine::Material>& material,
    std::vector<std::shared_ptr<engine::Material>>* rigidMaterials = nullptr) {
    using namespace engine;
    const auto& bones = HumanoidBones();
    GameObject* figure = GameObject::Create(name);
    std::vector<Transform*> t;
    for (const auto& b : bones) {
        Transform* parent = b.parent < 0 ? figure->transform() : t[b.parent];
        GameObject* g = GameObject::Create(b.name, parent);
        g->transform()->SetLocalPosition(b.local);
        t.push_back(g->transform());
    }
    GameObject::Create("head_point", t[5])->transform()->SetLocalPosition({0, 0.12f, 0});
    GameObject::Create("weapon_point", t[13])->transform()->SetLocalPosition({0, -0.08f, 0.05f});
    if (mesh) {
        auto* r = figure->AddComponent<SkinnedMeshRenderer>();
        r->sharedMesh = mesh;
        r->materials = {material};
        r->rootBone = t[1];
        for (Transform* b : t)
            r->bones.emplace_back(b);
        return figure;
    }
    auto cube = Mesh::Primitive(PrimitiveType::Cube);
    std::vector<Color> seen;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].boxSize == Vector3(0.0f)) continue;
        GameObject* part = GameObject::Create("box", t[i]);
        part->transform()->SetLocalPosition(bones[i].boxCenter);
        part->transform()->SetLocalScale(bones[i].boxSize);
        part->AddComponent<MeshFilter>()->mesh = cube;
        size_t k = 0;
        while (k < seen.size() && !(seen[k] == bones[i].color))
            ++k;
        if (k == seen.size()) seen.push_back(bones[i].color);
        if (rigidMaterials && rigidMaterials->size() <= k) {
            auto m = material->Clone();
            m->color = bones[i].color;
            rigidMaterials->push_back(m);
        }
        part->AddComponent<MeshRenderer>()->materials = {rigidMaterials ? (*rigidMaterials)[k]
                                                                        : material};
    }
    return figure;
}

// "Walk" (default state, one-second loop): legs and arms swing in opposition, the
// knees lift the swinging leg, the hips bob. Curves address the figure's bones.
inline std::shared_ptr<engine::AnimatorController> WalkController() {
    using engine::Json;
    auto curve = [](const std::string& path, const char* property, Json keys) {
        return Json{{"path", path}, {"property", property}, {"interp", "smooth"}, {"keys", keys}};
    };
    auto path = [](const char* bone) {
        const auto& bones = HumanoidBones();
        for (int i = 0; i < static_cast<int>(bones.size()); ++i)
            if (std::string(bones[i].name) == bone) return HumanoidPath(i);
        return std::string(bone);
    };
    const Json swingA = {{0, -25}, {0.5, 25}, {1, -25}}, swingB = {{0, 25}, {0.5, -25}, {1, 25}};
    const Json armA = {{0, 20}, {0.5, -20}, {1, 20}}, armB = {{0, -20}, {0.5, 20}, {1, -20}};
    Json curves = Json::array({
        curve(path("upper_leg_L"), "localEulerAngles.x", swingA),
        curve(path("upper_leg_R"), "localEulerAngles.x", swingB),
        curve(path("lower_leg_L"), "localEulerAngles.x", {{0, 5}, {0.5, 5}, {0.75, 45}, {1, 5}}),
        curve(path("lower_leg_R"), "localEulerAngles.x", {{0, 5}, {0.25, 45}, {0.5, 5}, {1, 5}}),
        curve(path("upper_arm_L"), "localEulerAngles.x", armA),
        curve(path("upper_arm_R"), "localEulerAngles.x", armB),
        curve(path("lower_arm_L"), "localEulerAngles.x", {{0, -15}, {0.5, -30}, {1, -15}}),
        curve(path("lower_arm_R"), "localEulerAngles.x", {{0, -30}, {0.5, -15}, {1, -30}}),
        curve(path("hips"), "localPosition.y",
              {{0, 1.0}, {0.25, 1.04}, {0.5, 1.0}, {0.75, 1.04}, {1, 1.0}}),
    });
    const Json j = {
        {"clips", {{{"name", "walk"}, {"length", 1}, {"loop", true}, {"curves", curves}}}},
        {"states", {{{"name", "Walk"}, {"clip", "walk"}}}}};
    return engine::AnimatorController::FromJson(j, "humanoid_fixture", "walk");
}

}  // namespace fixture
