/*
 * Reads glTF accessors into flat arrays of floats or unsigned integers. ReadFloats and ReadUInts
 * size the result and pass a lambda to Walk, which finds the bytes through accessor, buffer view
 * and buffer and converts each component to double. Nothing here tests indices or ranges, so the
 * accessor must have been checked beforehand.
 */
#include "engine/model/gltf_accessor.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

namespace engine::gltf {

// The checker relies on 0 for an unknown type to reject an accessor before it is read.
int ComponentsOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
        case TINYGLTF_TYPE_MAT2:
            return 4;
        case TINYGLTF_TYPE_MAT3:
            return 9;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

int ComponentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

namespace {

// Copies the bytes because p may not be aligned for T, where a direct cast and read would be
// undefined.
template <class T>
T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Calls out(elementIndex, componentIndex, double value, bool normalisedSource) for each value.
template <class F>
void Walk(const tinygltf::Model& doc, int index, F&& out) {
    const tinygltf::Accessor& a = doc.accessors[index];
    const int n = ComponentsOf(a.type);
    const int bytes = ComponentBytes(a.componentType);
    // glTF defines an accessor without a buffer view as all zeros.
    if (a.bufferView < 0) {
        for (size_t e = 0; e < a.count; ++e)
            for (int c = 0; c < n; ++c)
                out(e, c, 0.0);
        return;
    }
    const tinygltf::BufferView& view = doc.bufferViews[a.bufferView];
    const unsigned char* base =
        doc.buffers[view.buffer].data.data() + view.byteOffset + a.byteOffset;
    // A stride of 0 means tightly packed: a VEC3 of floats then advances 12 bytes per element. An
    // explicit stride, say 32, steps over other attributes interleaved in the same view.
    const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(n * bytes);
    for (size_t e = 0; e < a.count; ++e) {
        const unsigned char* p = base + e * stride;
        for (int c = 0; c < n; ++c, p += bytes) {
            // A double holds each of these source types exactly, including the full uint32_t
            // range.
            double v = 0.0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    v = Load<int8_t>(p);
                    // The signed range has one extra negative value: -128 / 127 is about -1.008
                    // and is clamped to -1.
                    if (a.normalized) v = std::max(v / 127.0, -1.0);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = Load<uint8_t>(p);
                    if (a.normalized) v /= 255.0;
                    break;
                case TINYGLTF_COMPONENT_TYPE_SHORT:
                    v = Load<int16_t>(p);
                    if (a.normalized) v = std::max(v / 32767.0, -1.0);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                    v = Load<uint16_t>(p);
                    if (a.normalized) v /= 65535.0;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                    v = Load<uint32_t>(p);
                    // The normalized flag has no effect on 32-bit integers or floats.
                    break;
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    v = Load<float>(p);
                    break;
            }
            out(e, c, v);
        }
    }
}

}  // namespace

// The result is flat, element after element: component 1 of element 2 in a VEC3 accessor sits at 2
// * 3 + 1 = 7.
std::vector<float> ReadFloats(const tinygltf::Model& doc, int accessor) {
    const auto& a = doc.accessors[accessor];
    const int n = ComponentsOf(a.type);
    std::vector<float> out(a.count * n);
    Walk(doc, accessor, [&](size_t e, int c, double v) { out[e * n + c] = static_cast<float>(v); });
    return out;
}

// Meant for plain integers. Normalised ones would arrive as fractions and be cut to 0 or 1; the
// checker refuses them for indices and joints.
std::vector<uint32_t> ReadUInts(const tinygltf::Model& doc, int accessor) {
    const auto& a = doc.accessors[accessor];
    const int n = ComponentsOf(a.type);
    std::vector<uint32_t> out(a.count * n);
    Walk(doc, accessor,
         [&](size_t e, int c, double v) { out[e * n + c] = static_cast<uint32_t>(v); });
    return out;
}

}  // namespace engine::gltf
