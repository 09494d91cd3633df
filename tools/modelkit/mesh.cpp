/*
 * Moves, joins, colours and skins triangle meshes. Merge builds on Append, which builds on
 * Transform. For skinning, Bind ties whole parts to single joints first, and BlendJoint then
 * softens the seam between two of them, so it has no effect on vertices that carry no weight for
 * either joint.
 */
#include "tools/modelkit/mesh.h"

#include <algorithm>
#include <numeric>

namespace modelkit {

void Transform(MeshData& mesh, const glm::mat4& m) {
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the matrix itself would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (Vertex& v : mesh.vertices) {
        v.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        const float len = glm::length(n);
        if (len > 0.0f) v.normal = n / len;
    }
    // A negative determinant means the matrix mirrors; swapping two corners restores the winding.
    if (glm::determinant(glm::mat3(m)) < 0.0f)
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
}

void Append(MeshData& into, const MeshData& part, const glm::mat4& m) {
    MeshData moved = part;
    Transform(moved, m);
    // Taken before the insert, so indices shift by the old vertex count: with 8 vertices present,
    // index 2 becomes 10.
    const auto base = static_cast<uint32_t>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), moved.vertices.begin(), moved.vertices.end());
    for (uint32_t i : moved.indices)
        into.indices.push_back(base + i);
}

MeshData Merge(const std::vector<Placed>& parts) {
    MeshData out;
    for (const Placed& p : parts)
        Append(out, p.mesh, p.transform);
    return out;
}

void Paint(MeshData& mesh, Colour colour, float shade) {
    const Colour c{std::clamp(colour.r * shade, 0.0f, 1.0f),
                   std::clamp(colour.g * shade, 0.0f, 1.0f),
                   std::clamp(colour.b * shade, 0.0f, 1.0f)};
    for (Vertex& v : mesh.vertices)
        v.colour = c;
}

void Bind(MeshData& mesh, int joint) {
    for (Vertex& v : mesh.vertices) {
        v.joints = {static_cast<uint16_t>(joint), 0, 0, 0};
        v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
    }
}

namespace {

float WeightOf(const Vertex& v, int joint) {
    float w = 0.0f;
    for (int i = 0; i < kMaxWeights; ++i)
        if (v.weights[i] > 0.0f && v.joints[i] == joint) w += v.weights[i];
    return w;
}

}  // namespace

void BlendJoint(MeshData& mesh, glm::vec3 pivot, glm::vec3 axis, float halfWidth, float reach,
                int parent, int child) {
    const glm::vec3 dir = glm::normalize(axis);
    for (Vertex& v : mesh.vertices) {
        const float share = WeightOf(v, parent) + WeightOf(v, child);
        if (share <= 0.0f || glm::distance(v.position, pivot) > reach) continue;
        const float d = glm::dot(v.position - pivot, dir);
        // With halfWidth 0.1 and d 0.05, t is 0.75 and the child gets 0.84375 of the share.
        // halfWidth must not be zero, as it is divided by.
        const float t = glm::clamp((d + halfWidth) / (2.0f * halfWidth), 0.0f, 1.0f);
        const float toChild = t * t * (3.0f - 2.0f * t);
        // Keep influences of other joints; share the pair's part between parent and child.
        std::array<std::pair<uint16_t, float>, kMaxWeights + 2> list{};
        int n = 0;
        for (int i = 0; i < kMaxWeights; ++i)
            if (v.weights[i] > 0.0f && v.joints[i] != parent && v.joints[i] != child)
                list[n++] = {v.joints[i], v.weights[i]};
        list[n++] = {static_cast<uint16_t>(parent), share * (1.0f - toChild)};
        list[n++] = {static_cast<uint16_t>(child), share * toChild};
        std::stable_sort(list.begin(), list.begin() + n,
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        // Up to three other joints plus the pair can make five entries; the weakest is dropped and
        // NormaliseWeights makes up the loss.
        for (int i = 0; i < kMaxWeights; ++i) {
            v.joints[i] = i < n ? list[i].first : 0;
            v.weights[i] = i < n ? list[i].second : 0.0f;
        }
        NormaliseWeights(v);
    }
}

void NormaliseWeights(Vertex& v) {
    std::array<int, kMaxWeights> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return v.weights[a] > v.weights[b]; });
    std::array<uint16_t, kMaxWeights> joints{};
    std::array<float, kMaxWeights> weights{};
    float sum = 0.0f;
    for (int i = 0; i < kMaxWeights; ++i) {
        // Negative weights count as zero. Weights 0.2, 0, 0.6, 0 end as 0.75, 0.25, 0, 0, with
        // their joints moved along.
        const float w = std::max(v.weights[order[i]], 0.0f);
        joints[i] = w > 0.0f ? v.joints[order[i]] : 0;
        weights[i] = w;
        sum += w;
    }
    // Without any positive weight the vertex stays as it was, which also avoids a division by
    // zero.
    if (sum <= 0.0f) return;
    for (float& w : weights)
        w /= sum;
    v.joints = joints;
    v.weights = weights;
}

}  // namespace modelkit
