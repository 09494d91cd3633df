/*
 * Builds a small glTF document in memory and hands it out as a file or as JSON for tests to load
 * or break. Vertex, skin and key data go through one helper that appends them to buffer 0 and
 * returns an accessor index, so the order of the calls fixes the accessor numbers. Nodes, meshes
 * and animations are likewise linked by their position in arrays. Tests use these numbers
 * directly, so new parts are best added at the end.
 */
#include "tests/engine/model/model_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace modeltest {

namespace {

// Appends the data to buffer 0 with a view and an accessor of its own, and returns the accessor's
// index. Buffer 0 must exist already. The count is in elements, not in values of T: the hull's
// colours are 12 bytes but 3 elements.
template <class T>
int AddAccessor(tinygltf::Model& doc, const std::vector<T>& data, size_t count, int componentType,
                int type, bool normalized = false) {
    auto& buf = doc.buffers[0].data;
    // Starts each view on a multiple of 4, as glTF requires for floats. The hull's three uint16
    // indices end at byte 114, so the next positions start at 116.
    while (buf.size() % 4)
        buf.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buf.size();
    view.byteLength = data.size() * sizeof(T);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    buf.insert(buf.end(), bytes, bytes + view.byteLength);
    doc.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(doc.bufferViews.size()) - 1;
    a.byteOffset = 0;
    a.componentType = componentType;
    a.count = count;
    a.type = type;
    a.normalized = normalized;
    doc.accessors.push_back(a);
    return static_cast<int>(doc.accessors.size()) - 1;
}

// Takes the number of components per element and works out the count: 9 floats at 3 each make 3
// vertices. The length must be a multiple of it, or the leftover floats belong to no element.
int Floats(tinygltf::Model& doc, const std::vector<float>& v, int type, int per) {
    return AddAccessor(doc, v, v.size() / per, TINYGLTF_COMPONENT_TYPE_FLOAT, type);
}

}  // namespace

TempAssets::TempAssets() {
    static int serial = 0;
    // The process id keeps test programs running side by side apart, and the serial separates
    // folders made within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("railshot_model_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    // Process ids get reused, so a folder left by an earlier run could bear the same name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

tinygltf::Model Figure() {
    tinygltf::Model doc;
    doc.asset.version = "2.0";
    // AddAccessor writes into buffer 0, so this must come before the first mesh.
    doc.buffers.resize(1);

    // Materials: 0 opaque, linear grey 0.5; 1 blended, glowing red; 2 masked, two-sided.
    tinygltf::Material m0, m1, m2;
    m0.name = "paint";
    m0.pbrMetallicRoughness.baseColorFactor = {0.5, 0.5, 0.5, 1.0};
    m1.name = "glass";
    m1.alphaMode = "BLEND";
    m1.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 0.25};
    m1.emissiveFactor = {1, 0, 0};
    m2.name = "cloth";
    m2.alphaMode = "MASK";
    m2.doubleSided = true;
    doc.materials = {m0, m1, m2};

    // "hull": two triangles in the XY plane facing glTF +Z (counter-clockwise seen from +Z).
    tinygltf::Mesh hull;
    hull.name = "hull";
    {
        tinygltf::Primitive p;
        p.attributes["POSITION"] = Floats(doc, {0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
        p.attributes["NORMAL"] = Floats(doc, {0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
        p.attributes["TEXCOORD_0"] = Floats(doc, {0, 0, 1, 0, 0, 0.25f}, TINYGLTF_TYPE_VEC2, 2);
        // Normalised bytes stand for value / 255, so the last vertex has an alpha of 128 / 255,
        // about 0.5.
        p.attributes["COLOR_0"] =
            AddAccessor(doc, std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128},
                        3, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, true);
        // The index forms differ on purpose across the figure: 16-bit here, none on the strip
        // below and 32-bit on the sleeve.
        p.indices = AddAccessor(doc, std::vector<uint16_t>{0, 1, 2}, 3,
                                TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR);
        p.material = 0;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        hull.primitives.push_back(p);
        tinygltf::Primitive q;
        q.attributes["POSITION"] =
            Floats(doc, {0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}, TINYGLTF_TYPE_VEC3, 3);
        q.material = 1;
        q.mode = TINYGLTF_MODE_TRIANGLE_STRIP;  // two triangles from four vertices
        hull.primitives.push_back(q);
    }
    // "sleeve": a quad skinned to the arm (lower vertices) and the hand (upper ones).
    tinygltf::Mesh sleeve;
    sleeve.name = "sleeve";
    {
        tinygltf::Primitive p;
        p.attributes["POSITION"] =
            Floats(doc, {0, 0, 0, 0.5f, 0, 0, 0, 1, 0, 0.5f, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
        // Four joint numbers per vertex, counted within the skin's joint list and not among the
        // nodes: 0 is the arm and 1 is hand_R. Only the first of each four has any weight.
        p.attributes["JOINTS_0"] =
            AddAccessor(doc, std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                        4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4);
        p.attributes["WEIGHTS_0"] =
            Floats(doc, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC4, 4);
        p.indices = AddAccessor(doc, std::vector<uint32_t>{0, 1, 2, 2, 1, 3}, 6,
                                TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR);
        p.material = 2;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        sleeve.primitives.push_back(p);
    }
    doc.meshes = {hull, sleeve};

    tinygltf::Node body, head, arm, hand;
    body.name = "body";
    body.mesh = 0;
    body.translation = {1, 2, 3};
    // A quaternion in x, y, z, w order uses half the angle, so the sine and cosine of 45 degrees
    // make a turn of 90 degrees about Y.
    body.rotation = {0, std::sin(M_PI / 4), 0, std::cos(M_PI / 4)};
    body.children = {1};
    head.name = "head_point";
    head.translation = {0, 1, 0};
    arm.name = "arm";
    arm.mesh = 1;
    arm.skin = 0;
    arm.children = {3};
    hand.name = "hand_R";
    hand.translation = {-0.5, 0, 0};
    // The order must match the numbers used for children, scene roots, joints and animation
    // targets.
    doc.nodes = {body, head, arm, hand};
    doc.scenes.resize(1);
    // Only the roots: head_point and hand_R are reached through their parents.
    doc.scenes[0].nodes = {0, 2};
    doc.defaultScene = 0;

    tinygltf::Skin skin;
    skin.joints = {2, 3};
    // Inverse bind matrices: identity for the arm, hand_R's inverse (x + 0.5).
    std::vector<float> ibm(32, 0.0f);
    // Sets the diagonal of both matrices, which lies at 0, 5, 10 and 15 within each 16 floats.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            ibm[j * 16 + i * 5] = 1.0f;
    // Matrices are stored by column, so element 12 is the x translation. Adding 0.5 cancels
    // hand_R's offset of -0.5 from the arm.
    ibm[16 + 12] = 0.5f;
    skin.inverseBindMatrices = Floats(doc, ibm, TINYGLTF_TYPE_MAT4, 16);
    doc.skins = {skin};

    // "walk": the arm turns 90 degrees about glTF +Z in a second; hand_R steps up at 0.5 s.
    tinygltf::Animation walk;
    walk.name = "walk";
    {
        const float s = std::sin(static_cast<float>(M_PI) / 4),
                    c = std::cos(static_cast<float>(M_PI) / 4);
        tinygltf::AnimationSampler rot;
        rot.input = Floats(doc, {0, 1}, TINYGLTF_TYPE_SCALAR, 1);
        // Two x, y, z, w keys: no turn, then half of 90 degrees about Z.
        rot.output = Floats(doc, {0, 0, 0, 1, 0, 0, s, c}, TINYGLTF_TYPE_VEC4, 4);
        rot.interpolation = "LINEAR";
        tinygltf::AnimationSampler step;
        step.input = Floats(doc, {0, 0.5f}, TINYGLTF_TYPE_SCALAR, 1);
        step.output = Floats(doc, {-0.5f, 0, 0, -0.5f, 0.3f, 0}, TINYGLTF_TYPE_VEC3, 3);
        // STEP holds a value until the next key, so y stays 0 up to 0.5 s and then jumps to 0.3.
        step.interpolation = "STEP";
        walk.samplers = {rot, step};
        tinygltf::AnimationChannel a, b;
        a.sampler = 0;
        a.target_node = 2;
        a.target_path = "rotation";
        b.sampler = 1;
        b.target_node = 3;
        b.target_path = "translation";
        walk.channels = {a, b};
    }
    // "die": body slides along glTF +X on a cubic spline (flat tangents), once.
    tinygltf::Animation die;
    die.name = "die";
    {
        tinygltf::AnimationSampler slide;
        slide.input = Floats(doc, {0, 0.5f}, TINYGLTF_TYPE_SCALAR, 1);
        // A cubic spline stores three vectors per key: the tangent in, the value and the tangent
        // out. Two keys therefore need 18 floats, with the values (1, 2, 3), where body rests, and
        // (3, 2, 3).
        slide.output = Floats(doc, {0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 3, 2, 3, 0, 0, 0},
                              TINYGLTF_TYPE_VEC3, 3);
        slide.interpolation = "CUBICSPLINE";
        die.samplers = {slide};
        tinygltf::AnimationChannel ch;
        ch.sampler = 0;
        ch.target_node = 0;
        ch.target_path = "translation";
        die.channels = {ch};
        tinygltf::Value::Object event{{"time", tinygltf::Value(0.25)},
                                      {"function", tinygltf::Value(std::string("OnDown"))},
                                      {"parameter", tinygltf::Value(std::string("hard"))}};
        // glTF animations have no field for looping or events, so these travel in "extras". The
        // controller test relies on both the false loop and the event at 0.25.
        tinygltf::Value::Object extras{
            {"loop", tinygltf::Value(false)},
            {"events", tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(event)})}};
        die.extras = tinygltf::Value(extras);
    }
    // "walk" must stay first: the rejection cases edit animation 0.
    doc.animations = {walk, die};
    return doc;
}

// The extension chooses the form: ".glb" gives binary, anything else indented JSON with the buffer
// embedded. A failed ASSERT_TRUE returns from this function only, so the calling test carries on
// with the failure recorded.
void Write(const tinygltf::Model& doc, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    tinygltf::TinyGLTF writer;
    const bool binary = file.extension() == ".glb";
    ASSERT_TRUE(writer.WriteGltfSceneToFile(&doc, file.string(), true, true, !binary, binary))
        << file;
}

nlohmann::json FigureJson() {
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    auto doc = Figure();
    // With no file to put a buffer beside, the writer embeds it as a base64 data URI, which the
    // rejection tests decode and patch. Every call builds and parses a new figure, so callers may
    // change the result freely.
    writer.WriteGltfSceneToStream(&doc, out, true, false);
    return nlohmann::json::parse(out.str());
}

}  // namespace modeltest
