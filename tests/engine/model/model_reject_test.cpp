// Broken files, made here by breaking the figure one way each: every one is refused
// with an error naming the file and the problem, and none crashes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/resources.h"
#include "engine/model/model.h"
#include "engine/testing/harness.h"
#include "tests/engine/model/model_test_support.h"

namespace fs = std::filesystem;
using engine::Json;
using engine::Model;

namespace {

// The figure's buffer as bytes, and back as a data URI.
std::vector<unsigned char> BufferOf(const Json& j) {
    // Decodes the base64 text after the comma of the data URI. Each character adds 6 bits to val,
    // and bits tells how far to shift for the next whole byte, being negative until one is ready.
    // For "AQID" the values 0, 16, 8, 3 give nothing, then 16 >> 4 = 1, 1032 >> 2 = 258, masked to
    // 2, and finally 3.
    const std::string uri = j["buffers"][0]["uri"];
    const std::string b64 = uri.substr(uri.find(',') + 1);
    std::vector<unsigned char> out;
    int val = 0, bits = -8;
    for (char c : b64) {
        const auto p =
            std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(c);
        // The padding character '=' is not in the alphabet, so decoding ends there.
        if (p == std::string::npos) break;
        val = (val << 6) + static_cast<int>(p);
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<unsigned char>((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

// The reverse of BufferOf: each byte adds 8 bits, and a character is written for every 6
// available. Three bytes come out as exactly four characters with nothing left over.
std::string DataUri(const std::vector<unsigned char>& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "data:application/octet-stream;base64,";
    int val = 0, bits = -6;
    for (unsigned char c : bytes) {
        val = (val << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out.push_back(k[(val >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    // Writes the 2 or 4 bits left when the length is not a multiple of three, filled up with zeros
    // on the right. For the single byte 1, the loop writes 'A' and leaves bits at -4, then (1 <<
    // 8) >> 4 = 16 gives 'Q'.
    if (bits > -6) out.push_back(k[((val << 8) >> (bits + 8)) & 0x3F]);
    // The prefix is 37 characters long and must not count towards the padding, so "AQ" becomes
    // "AQ==". A change to the prefix has to change this number too.
    while ((out.size() - 37) % 4)
        out.push_back('=');
    return out;
}

// Writes a float into the figure's buffer at accessor `a`, element `e`, component `c`.
void PokeFloat(Json& j, int a, int e, int c, float value) {
    // BufferOf returns a copy, so the change only takes effect once the URI is rebuilt at the end.
    auto bytes = BufferOf(j);
    const auto& acc = j["accessors"][a];
    const auto& view = j["bufferViews"][acc["bufferView"].get<int>()];
    // Counts 12 bytes per element, which fits tightly packed VEC3 floats; for other types only
    // element 0 is addressed correctly, and the callers below keep to that. Element 1, component 0
    // of accessor 0, whose view starts at 0, is byte 12. A missing byteOffset means zero in glTF.
    const size_t at = view.value("byteOffset", 0) + acc.value("byteOffset", 0) + e * 12 + c * 4;
    std::memcpy(&bytes[at], &value, 4);
    j["buffers"][0]["uri"] = DataUri(bytes);
}

// One way to break the figure. The name also serves as the file name, the model name and the trace
// label, so it must be unique and fit for a path.
struct Case {
    const char* name;
    std::function<void(Json&)> breakIt;
    // The value "#matrix" is a marker, not error text: the loop below swaps it for the message to
    // look for.
    const char* expected;  // part of the error
};

TEST(RejectedModels, EachWayOfBreakingTheFigureIsNamed) {
    const float inf = std::numeric_limits<float>::infinity();
    // Many edits address the figure by number: nodes 0 to 3 are body, head_point, arm and hand_R,
    // and mesh 0 is the hull and mesh 1 the sleeve. Reordering anything in Figure() changes what
    // these cases break.
    const Case cases[] = {
        {"index_out_of_range", [](Json& j) { j["meshes"][0]["primitives"][0]["indices"] = 99; },
         "out of bounds"},
        {"vertex_index_out_of_range",
         [](Json& j) {
             // The sleeve's indices (uint32 0..3) point past its four vertices.
             auto bytes = BufferOf(j);
             const int a = j["meshes"][1]["primitives"][0]["indices"];
             const auto& view = j["bufferViews"][j["accessors"][a]["bufferView"].get<int>()];
             // The value goes 4 bytes in, over the second index. Four is the first value past the
             // valid 0..3, so this checks the exact edge of the range.
             const uint32_t big = 4;
             std::memcpy(&bytes[view.value("byteOffset", 0) + 4], &big, 4);
             j["buffers"][0]["uri"] = DataUri(bytes);
         },
         "index 1 is 4, out of range for 4 vertices"},
        {"recursive_nodes", [](Json& j) { j["nodes"][1]["children"] = {0}; }, "cycle"},
        {"nodes_too_deep",
         [](Json& j) {
             // A chain of 300 nodes under head_point.
             int parent = 1;
             for (int i = 0; i < 300; ++i) {
                 // Read before the push, so it is the position the new node will take: 4 for the
                 // first link. With body and head_point above it, the chain ends 302 levels down,
                 // well past the limit.
                 const int index = static_cast<int>(j["nodes"].size());
                 j["nodes"].push_back({{"name", "link"}});
                 j["nodes"][parent]["children"] = {index};
                 parent = index;
             }
         },
         "levels deep (at most 256)"},
        {"self_child", [](Json& j) { j["nodes"][1]["children"] = {1}; }, "its own child"},
        {"two_parents", [](Json& j) { j["nodes"][1]["children"] = {3}; }, "two parents"},
        {"scene_lists_a_child",
         [](Json& j) {
             // Node 1 is already a child of body, so it can't be a root of the scene as well.
             j["scenes"][0]["nodes"] = {0, 1, 2};
         },
         "has a parent"},
        {"missing_buffer", [](Json& j) { j["buffers"][0]["uri"] = "nowhere.bin"; }, "nowhere.bin"},
        {"buffer_outside_the_folder", [](Json& j) { j["buffers"][0]["uri"] = "../figure.bin"; },
         "\"..\" is not allowed"},
        {"absolute_buffer", [](Json& j) { j["buffers"][0]["uri"] = "/etc/hostname"; },
         "absolute paths are not allowed"},
        {"network_buffer", [](Json& j) { j["buffers"][0]["uri"] = "http://example.com/a.bin"; },
         "not URLs"},
        {"position_as_vec2",
         [](Json& j) {
             // Only the declared type changes and the bytes stay, so the refusal has to come from
             // the check of the type.
             j["accessors"][j["meshes"][0]["primitives"][0]["attributes"]["POSITION"].get<int>()]
              ["type"] = "VEC2";
         },
         "POSITION: accessor 0 has the wrong type"},
        {"indices_as_float",
         [](Json& j) {
             // glTF indices must be unsigned integers. The sleeve's are 4 bytes wide, as floats
             // are, so the size of the data still fits and only the type is wrong.
             j["accessors"][j["meshes"][1]["primitives"][0]["indices"].get<int>()]
              ["componentType"] = 5126;
         },
         "indices: accessor"},
        {"unknown_component_type", [](Json& j) { j["accessors"][0]["componentType"] = 5000; },
         "componentType"},
        {"joints_normalised",
         [](Json& j) {
             // The joints stay unsigned bytes, which is allowed. The flag alone makes them wrong,
             // since joint numbers are not fractions.
             j["accessors"][j["meshes"][1]["primitives"][0]["attributes"]["JOINTS_0"].get<int>()]
              ["normalized"] = true;
         },
         "JOINTS_0: accessor 7 has the wrong component type"},
        {"nan_in_inverse_bind_matrix",
         [](Json& j) {
             PokeFloat(j, j["skins"][0]["inverseBindMatrices"], 0, 0,
                       std::numeric_limits<float>::quiet_NaN());
         },
         "not finite"},
        {"name_not_text", [](Json& j) { j["nodes"][0]["name"] = 7; },
         "nodes/0/name: expected a text"},
        {"negative_index", [](Json& j) { j["nodes"][0]["mesh"] = -1; },
         "nodes/0/mesh: expected a whole number"},
        {"infinite_position",
         [inf](Json& j) {
             // Replaces the x of the hull's second vertex, which was 1.
             PokeFloat(j, j["meshes"][0]["primitives"][0]["attributes"]["POSITION"], 1, 0, inf);
         },
         "not finite"},
        {"nan_in_matrix",
         [](Json& j) {
             // glTF does not let a node have both a matrix and a translation, so the translation
             // goes to leave the matrix as the only problem. The matrix set here is still a valid
             // identity; the loop below puts the bad number into the written text.
             j["nodes"][1].erase("translation");
             // JSON has no NaN or infinity: a number too large for a double is refused.
             j["nodes"][1]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         },
         "#matrix"},
        {"accessor_past_its_view", [](Json& j) { j["accessors"][0]["count"] = 40; },
         "runs past buffer view"},
        {"view_past_its_buffer", [](Json& j) { j["bufferViews"][0]["byteLength"] = 100000; },
         "runs past buffer 0"},
        {"too_many_vertices",
         [](Json& j) {
             // An accessor without a buffer view is all zeros: no bytes needed for the size.
             const int pos = j["meshes"][0]["primitives"][0]["attributes"]["POSITION"];
             j["accessors"][pos].erase("bufferView");
             // One more than the limit, so the case fails if the comparison is off by one.
             j["accessors"][pos]["count"] = engine::Mesh::kMaxVertices + 1;
             // The other attributes still hold three elements. They are removed so that their
             // counts can't disagree with POSITION and cause a different error first.
             j["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL");
             j["meshes"][0]["primitives"][0]["attributes"].erase("TEXCOORD_0");
             j["meshes"][0]["primitives"][0]["attributes"].erase("COLOR_0");
         },
         "vertices (at most"},
        {"joint_past_the_skin", [](Json& j) { j["skins"][0]["joints"] = {2}; },
         "names joint 1 of skin 0, which has 1 joints"},
        {"weight_not_a_weight",
         [](Json& j) {
             // Replaces the first vertex's weight of 1 for the arm.
             PokeFloat(j, j["meshes"][1]["primitives"][0]["attributes"]["WEIGHTS_0"], 0, 0, 7.0f);
         },
         "skin weight of 7"},
        {"animation_names_a_missing_node",
         [](Json& j) { j["animations"][0]["channels"][0]["target"]["node"] = 9; }, "names node 9"},
        {"animation_times_backwards",
         [](Json& j) { PokeFloat(j, j["animations"][0]["samplers"][0]["input"], 0, 0, 2.0f); },
         "key times go backwards"},
        {"unsupported_required_extension",
         [](Json& j) { j["extensionsRequired"] = {"KHR_draco_mesh_compression"}; },
         "requires extension KHR_draco_mesh_compression"},
        {"no_asset", [](Json& j) { j.erase("asset"); }, "has no \"asset\""},
        {"version_1", [](Json& j) { j["asset"]["version"] = "1.0"; }, "version \"1.0\", not 2.x"},
        {"version_not_text", [](Json& j) { j["asset"]["version"] = 2; }, "not 2.x"},
    };
    modeltest::TempAssets assets;
    engine::testing::Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh figure, so no edit carries over into the next.
        Json j = modeltest::FigureJson();
        c.breakIt(j);
        const fs::path file = fs::path(assets.path()) / "Models" / (std::string(c.name) + ".gltf");
        fs::create_directories(file.parent_path());
        std::string text = j.dump();
        // The overflow has to be put in as text because a Json value can't hold it. The search
        // relies on dump() writing no spaces, and 33 is the length of the identity matrix as text:
        // 16 digits, 15 commas and 2 brackets.
        if (std::string(c.name) == "nan_in_matrix") {
            const auto at = text.find("[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]");
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 33, "[1,0,0,0,0,1,0,0,0,0,1,0,1e999,0,0,1]");
        }
        std::ofstream(file) << text;
        std::string error;
        EXPECT_FALSE(Model::LoadFile(file, c.name, &error));
        // The full path must be in the message, not just the model's name, so that a content
        // author can find the file.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        const std::string expected =
            std::string(c.expected) == "#matrix" ? "not valid JSON" : std::string(c.expected);
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    fs::remove_all(assets.path());
}

// Whole files that are not what they claim: cut short, empty, not glTF, too big.
TEST(RejectedModels, BrokenContainersAndOversizedFiles) {
    modeltest::TempAssets assets;
    engine::testing::Harness h;
    const fs::path dir = fs::path(assets.path()) / "Models";
    modeltest::Write(modeltest::Figure(), dir / "whole.glb");
    std::ifstream in(dir / "whole.glb", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Returns the path, so the table below can create each file in the same place as it states the
    // expected error.
    auto write = [&](const char* name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    };
    // A GLB file has a 12-byte header, then chunks that each start with a 4-byte length and a
    // 4-byte type. The 10-byte file ends inside the header. For no_bin.glb the JSON chunk's length
    // is read at byte 12, and 20 plus that length keeps the JSON and drops the binary chunk after
    // it.
    const std::pair<fs::path, const char*> files[] = {
        {write("half.glb", bytes.substr(0, bytes.size() / 2)), "truncated"},
        {write("header.glb", bytes.substr(0, 10)), "truncated"},
        {write("no_bin.glb", bytes.substr(0, 20 + *reinterpret_cast<const uint32_t*>(&bytes[12]))),
         ""},
        {write("empty.gltf", ""), "empty"},
        {write("text.gltf", "this is not JSON"), "not valid JSON"},
        {write("array.gltf", "[1, 2, 3]"), "expected an object"},
        {dir / "huge.glb", "larger than 64 MiB"},
    };
    {
        // The inner block closes the stream, so its bytes are written out before the file is
        // resized.
        std::ofstream huge(dir / "huge.glb", std::ios::binary);
        huge << bytes;
    }
    // 67,108,865 bytes, one more than 64 MiB. The file begins with a whole valid figure.
    fs::resize_file(dir / "huge.glb", (64u << 20) + 1);  // sparse on most file systems
    for (const auto& [file, expected] : files) {
        SCOPED_TRACE(file.filename().string());
        std::string error;
        EXPECT_FALSE(Model::LoadFile(file, "x", &error));
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    // Through Resources: none, an error naming the file, and nothing cached.
    engine::Resources::SetRoot(assets.path());
    // Counted just before the load, so whatever is cached already does not matter.
    const size_t cached = engine::Resources::CachedCount();
    EXPECT_FALSE(engine::Resources::Load<Model>("Models/half"));
    EXPECT_TRUE(h.log().Contains("half.glb"));
    EXPECT_EQ(engine::Resources::CachedCount(), cached);
    fs::remove_all(assets.path());
}

}  // namespace

namespace {

// Bytes of the binary figure changed at random (seeded): each file either loads or is
// refused by name; none crashes (run under the sanitizers too).
TEST(RejectedModels, ScrambledBytesNeverCrash) {
    modeltest::TempAssets assets;
    engine::testing::Harness h;
    const fs::path dir = fs::path(assets.path()) / "Models";
    modeltest::Write(modeltest::Figure(), dir / "whole.glb");
    std::ifstream in(dir / "whole.glb", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fixed seed gives the same 300 files on every run, so a failing round can be repeated.
    uint32_t state = 12345;
    // A linear congruential generator on 32 bits, where unsigned wraparound is the intended
    // modulus. The lowest bits of such a generator repeat after very few steps, so the low 8 are
    // dropped and 24 remain.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::string broken = bytes;
        // Between 1 and 4 bytes. A position can be drawn twice or get the value it already had, so
        // some rounds may change less, which is fine since loading is an accepted result.
        const int flips = 1 + static_cast<int>(next() % 4);
        for (int f = 0; f < flips; ++f)
            broken[next() % broken.size()] = static_cast<char>(next() & 0xFF);
        const fs::path file = dir / "scrambled.glb";
        // Every round reuses one file, so the old content must be cut off first.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << broken;
        std::string error;
        if (!Model::LoadFile(file, "scrambled", &error)) {
            ++refused;
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        }
    }
    // Guards the test itself: if no file were refused, the changes would not be reaching anything
    // the loader checks.
    EXPECT_GT(refused, 0);
    fs::remove_all(assets.path());
}

}  // namespace
