/*
 * Compares two binary glTF files and returns an empty string when they match, or the place of the
 * first difference found. Split finds the JSON and binary chunks, SameJson walks the two
 * documents, and then the binary data is compared. The documents go first because the accessors of
 * one are then used to tell which bytes of both are floats.
 */
#include "tools/modelkit/glb_compare.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace modelkit {

namespace {

using nlohmann::json;

// An absolute tolerance, about 0.00003, whatever the size of the values.
constexpr double kTolerance = 2.0 / 65536.0;

// `bin` points into the vector given to Split, which must outlive this; it stays null when there
// is no binary chunk.
struct Chunks {
    json document;
    const uint8_t* bin = nullptr;
    size_t binSize = 0;
};

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

bool Split(const std::vector<uint8_t>& b, Chunks& out) {
    // Twenty bytes are the 12-byte file header plus the first chunk's length and type, which the
    // reads below need.
    if (b.size() < 20 || std::memcmp(b.data(), "glTF", 4) != 0) return false;
    const size_t jsonSize = Word(b, 12);
    if (Word(b, 16) != 0x4E4F534Au || 20 + jsonSize > b.size()) return false;
    out.document =
        json::parse(b.begin() + 20, b.begin() + 20 + static_cast<long>(jsonSize), nullptr, false);
    if (out.document.is_discarded()) return false;
    const size_t bin = 20 + jsonSize;
    if (bin + 8 <= b.size()) {
        out.binSize = Word(b, bin);
        if (Word(b, bin + 4) != 0x004E4942u || bin + 8 + out.binSize > b.size()) return false;
        out.bin = b.data() + bin + 8;
    }
    return true;
}

std::string SameJson(const json& a, const json& b, const std::string& at) {
    // Numbers are handled before the type test, so 1 and 1.0 match. Two integers must be equal,
    // which keeps counts and indices exact.
    if (a.is_number() && b.is_number()) {
        if (a.is_number_float() || b.is_number_float())
            return std::abs(a.get<double>() - b.get<double>()) <= kTolerance ? "" : at;
        return a == b ? "" : at;
    }
    // Equal sizes make indexing `b` valid, and mean that finding each key of `a` in `b` proves the
    // key sets equal.
    if (a.type() != b.type() || a.size() != b.size()) return at;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (auto d = SameJson(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty())
                return d;
        return "";
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return at + "." + it.key();
            if (auto d = SameJson(it.value(), b[it.key()], at + "." + it.key()); !d.empty())
                return d;
        }
        return "";
    }
    return a == b ? "" : at;
}

}  // namespace

std::string CompareGlb(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a == b) return "";
    Chunks ca, cb;
    if (!Split(a, ca) || !Split(b, cb)) return "not both glTF binaries";
    if (auto d = SameJson(ca.document, cb.document, "json"); !d.empty()) return d;
    if (ca.binSize != cb.binSize) return "binary chunk length";
    // Bytes of float accessors may differ within the tolerance; all others must be equal.
    std::vector<bool> isFloat(ca.binSize, false);
    const json& doc = ca.document;
    for (const json& acc : doc.value("accessors", json::array())) {
        // 5126 is glTF's component type for 32-bit floats.
        if (acc.value("componentType", 0) != 5126 || !acc.contains("bufferView")) continue;
        const json& view = doc["bufferViews"][acc["bufferView"].get<size_t>()];
        const std::string type = acc.value("type", "SCALAR");
        const size_t width = type == "SCALAR" ? 1
                             : type == "VEC2" ? 2
                             : type == "VEC3" ? 3
                             : type == "VEC4" ? 4
                             : type == "MAT4" ? 16
                                              : 0;
        // Ten VEC3 values mark 10 * 3 * 4 = 120 bytes from here. An unlisted type has width 0,
        // marks nothing and is compared exactly.
        const size_t start =
            view.value("byteOffset", size_t{0}) + acc.value("byteOffset", size_t{0});
        const size_t bytes = acc.value("count", size_t{0}) * width * 4;
        for (size_t i = start; i < start + bytes && i < isFloat.size(); ++i)
            isFloat[i] = true;
    }
    for (size_t i = 0; i < ca.binSize; ++i) {
        if (!isFloat[i]) {
            if (ca.bin[i] != cb.bin[i]) return "binary byte " + std::to_string(i);
            continue;
        }
        // A float is compared once, at its first byte.
        if (i % 4 != 0) continue;
        float x = 0, y = 0;
        std::memcpy(&x, ca.bin + i, 4);
        std::memcpy(&y, cb.bin + i, 4);
        // Written as a negated test so that NaN, which fails any comparison, counts as a
        // difference.
        if (!(std::abs(static_cast<double>(x) - y) <= kTolerance))
            return "float at binary byte " + std::to_string(i);
    }
    return "";
}

}  // namespace modelkit
