// The importer against glTF files made elsewhere: the sample and malformed-file
// collection of Debian's assimp-testmodels package.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <filesystem>
#include <functional>
#include <set>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/resources.h"
#include "engine/model/model.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"

namespace fs = std::filesystem;
using engine::Model;

namespace {

// Where the package installs its files. The fixture skips its tests when this folder is absent.
const fs::path kCollection = "/usr/share/assimp/models/glTF2";

// Files of the collection that are broken on purpose (or need what we do not read), with
// a word the error must hold.
const std::map<std::string, std::string> kRejected = {
    {"IndexOutOfRange/IndexOutOfRange.gltf", "out of range"},
    {"IndexOutOfRange/AllIndicesOutOfRange.gltf", "out of range"},
    {"RecursiveNodes/RecursiveNodes.gltf", "node"},
    {"MissingBin/BoxTextured.gltf", "BoxTextured0.bin"},
    {"BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", "not finite"},
    {"wrongTypes/badArray.gltf", "meshes/0/primitives: expected a list"},
    {"wrongTypes/badExtension.gltf", "KHR_texture_transform: expected an object"},
    {"wrongTypes/badNumber.gltf", "normalTexture/scale: expected a number"},
    {"wrongTypes/badObject.gltf", "pbrMetallicRoughness: expected an object"},
    {"wrongTypes/badString.gltf", "name: expected a text"},
    {"wrongTypes/badUint.gltf", "index: expected a whole number"},
    {"SchemaFailures/sceneWrongType.gltf", "scene: expected a whole number"},
    {"TestNoRootNode/NoScene.gltf", "scene"},
    {"IncorrectVertexArrays/Cube.gltf", "runs past buffer 0"},
    {"draco/2CylinderEngine.gltf", "requires extension KHR_draco_mesh_compression"},
    {"BoxTextured-glTF-techniqueWebGL/BoxTextured.gltf", "requires extension KHR_technique_webgl"},
};

// Lists text and binary glTF files at any depth. The order of a directory walk is unspecified, so
// the list is sorted to make runs and their failures repeatable.
std::vector<fs::path> CollectionFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(kCollection))
        if (e.is_regular_file() &&
            (e.path().extension() == ".gltf" || e.path().extension() == ".glb"))
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// What the file declares, read by tinygltf itself: the nodes of the scene shown and the
// vertices of their triangle primitives.
struct Declared {
    int nodes = 0;
    // Summed per primitive and per node: a mesh used by two nodes counts twice, the same way
    // DrawnVertices counts it.
    size_t vertices = 0;
    bool skinned = false;
    bool animated = false;
};

// Gives the importer's results something independent to be compared with. Returns nothing if
// tinygltf cannot read the file.
std::optional<Declared> Declare(const fs::path& file) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model doc;
    std::string err, warn;
    const bool ok = file.extension() == ".glb"
                        ? loader.LoadBinaryFromFile(&doc, &err, &warn, file.string())
                        : loader.LoadASCIIFromFile(&doc, &err, &warn, file.string());
    if (!ok) return std::nullopt;
    Declared d;
    std::vector<int> roots;
    if (!doc.scenes.empty()) {
        // tinygltf leaves defaultScene at -1 when the file names none; the first scene is then
        // taken.
        roots = doc.scenes[std::max(doc.defaultScene, 0)].nodes;
    } else {
        // Without any scene, the roots are the nodes that no other node lists as a child.
        std::set<int> children;
        for (const auto& n : doc.nodes)
            children.insert(n.children.begin(), n.children.end());
        for (int i = 0; i < static_cast<int>(doc.nodes.size()); ++i)
            if (!children.count(i)) roots.push_back(i);
    }
    // A std::function, because a lambda needs a name to call itself. It relies on the node graph
    // having no cycle, which is why the recursive sample is never passed in.
    std::function<void(int)> walk = [&](int i) {
        ++d.nodes;
        const auto& n = doc.nodes[i];
        // An unset mode (-1) means triangles by default, and the values from TRIANGLES up are
        // triangle lists, strips and fans. Points and lines lie below and are left out.
        if (n.mesh >= 0)
            for (const auto& p : doc.meshes[n.mesh].primitives)
                if (p.mode == -1 || p.mode >= TINYGLTF_MODE_TRIANGLES)
                    d.vertices += doc.accessors[p.attributes.at("POSITION")].count;
        d.skinned |= n.skin >= 0;
        for (int c : n.children)
            walk(c);
    };
    for (int r : roots)
        walk(r);
    d.animated = !doc.animations.empty();
    return d;
}

// Adds up the mesh of this object and those of everything below it, whether held by a MeshFilter
// or by a skinned renderer.
size_t DrawnVertices(const engine::GameObject& g) {
    size_t n = 0;
    if (auto* f = g.GetComponent<engine::MeshFilter>(); f && f->mesh)
        n += f->mesh->vertices().size();
    if (auto* s = g.GetComponent<engine::SkinnedMeshRenderer>(); s && s->sharedMesh)
        n += s->sharedMesh->vertices().size();
    for (const auto& c : g.children())
        n += DrawnVertices(*c);
    return n;
}

// The object itself is not counted. A root with two children, one of which has a child, gives (1 +
// 1) + (1 + 0) = 3.
int Descendants(const engine::GameObject& g) {
    int n = 0;
    for (const auto& c : g.children())
        n += 1 + Descendants(*c);
    return n;
}

class Collection : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so machines without the package
        // report a skip and not a failure.
        if (!fs::is_directory(kCollection))
            GTEST_SKIP() << kCollection << " is missing (package assimp-testmodels)";
    }
};

TEST_F(Collection, WellFormedFilesLoadWithTheCountsTheyDeclare) {
    engine::testing::Harness h;
    h.NewScene();
    int loaded = 0;
    for (const auto& file : CollectionFiles()) {
        // The generic form uses forward slashes on every platform, as the keys of kRejected do.
        const std::string rel = fs::relative(file, kCollection).generic_string();
        if (kRejected.count(rel)) continue;
        SCOPED_TRACE(rel);
        std::string error;
        auto model = Model::LoadFile(file, rel, &error);
        ASSERT_TRUE(model) << error;
        const auto declared = Declare(file);
        ASSERT_TRUE(declared);
        EXPECT_EQ(model->nodeCount(), declared->nodes);
        // The model's root is an extra object above the nodes of the file, so its descendants
        // alone match the declared number.
        EXPECT_EQ(Descendants(*model->root()), declared->nodes);
        // Equality means the importer neither merges nor splits vertices, even where several
        // primitives end up in one mesh.
        EXPECT_EQ(DrawnVertices(*model->root()), declared->vertices);
        EXPECT_EQ(
            model->root()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true) != nullptr,
            declared->skinned);
        ++loaded;
    }
    // Guards against an almost empty folder, for which the loop would pass without testing much.
    EXPECT_GE(loaded, 25);
}

// Every clip of every sample through an animator controller that names it as
// "<model>#<clip>", a few frames each: the animated nodes move, nothing crashes.
TEST_F(Collection, SkinnedAndAnimatedSamplesPlay) {
    engine::testing::HarnessOptions o;
    // With the collection as assets root, Resources can find the samples by their relative paths.
    o.assetsRoot = kCollection.string();
    engine::testing::Harness h(o);
    h.NewScene();
    int played = 0, skinned = 0;
    for (const auto& file : CollectionFiles()) {
        std::string rel = fs::relative(file, kCollection).generic_string();
        if (kRejected.count(rel)) continue;
        // Resource paths carry no extension: "Box/Box.glb" is loaded as "Box/Box".
        rel = rel.substr(0, rel.rfind('.'));
        auto model = engine::Resources::Load<Model>(rel);
        ASSERT_TRUE(model) << rel;
        if (model->clips().empty()) continue;
        SCOPED_TRACE(rel);
        engine::Json clips = engine::Json::array(), states = engine::Json::array();
        for (const auto& c : model->clips()) {
            // The clip list needs the model path in front to find the clip, while the states refer
            // to it by its bare name.
            clips.push_back(rel + "#" + c->name());
            states.push_back({{"name", c->name()}, {"clip", c->name()}});
        }
        auto controller = engine::AnimatorController::FromJson(
            {{"clips", clips}, {"states", states}}, rel + ".json", rel);
        ASSERT_TRUE(controller);
        // A clip that could not be resolved would leave this list shorter than the model's own.
        ASSERT_EQ(controller->clips().size(), model->clips().size());
        engine::GameObject* g = model->Instantiate();
        ASSERT_TRUE(g);
        // The animator sits on the instance's root, above all the nodes that the clips move.
        auto* animator = g->AddComponent<engine::Animator>();
        animator->SetController(controller);
        for (const auto& c : model->clips()) {
            if (c->tracks().empty()) continue;  // morph weights only
            animator->Play(c->name());
            // One frame applies the new clip, so the first sample is already a pose of this clip
            // and not one left by the clip before.
            h.StepFrames(1);
            // Poses a moment apart differ somewhere in the tree.
            std::vector<engine::Matrix4> before;
            // Collects world matrices parent first, always in the same order, so two samples can
            // be compared entry by entry.
            std::function<void(const engine::Transform*, std::vector<engine::Matrix4>&)> pose =
                [&](const engine::Transform* t, std::vector<engine::Matrix4>& out) {
                    out.push_back(t->localToWorldMatrix());
                    for (auto* k : t->Children())
                        pose(k, out);
                };
            pose(g->transform(), before);
            // Half the clip, at most 0.5 s: a 0.6 s clip advances 0.3 s and a 3 s clip 0.5 s. A
            // full length could bring a looping clip back to the pose it began with.
            h.StepSeconds(std::min(0.5f, c->length() * 0.5f));
            std::vector<engine::Matrix4> after;
            pose(g->transform(), after);
            EXPECT_NE(before, after) << c->name();
        }
        if (auto* s = g->GetComponentInChildren<engine::SkinnedMeshRenderer>()) {
            EXPECT_FALSE(s->bones.empty());
            ++skinned;
        }
        ++played;
    }
    // Keeps the test from passing when hardly any sample had clips or a skin.
    EXPECT_GE(played, 2);
    EXPECT_GE(skinned, 1);
    EXPECT_FALSE(h.log().Contains("curve skipped"));
}

TEST_F(Collection, MalformedFilesAreRejectedNamingTheFile) {
    engine::testing::Harness h;
    for (const auto& [rel, word] : kRejected) {
        SCOPED_TRACE(rel);
        const fs::path file = kCollection / rel;
        // Installed collections may differ, so a listed file that is absent is passed over.
        if (!fs::exists(file)) continue;
        std::string error;
        EXPECT_FALSE(Model::LoadFile(file, rel, &error));
        // The message must hold the full path, although the model was given the shorter relative
        // name.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(word), std::string::npos) << error;
    }
}

// The same collection's glTF 1.0 files: refused as another version, naming the file.
TEST_F(Collection, FilesOfTheOlderVersionAreRefused) {
    // The older files sit in a folder beside the glTF2 one, and that folder may be missing on its
    // own.
    const fs::path older = kCollection.parent_path() / "glTF";
    if (!fs::is_directory(older)) GTEST_SKIP() << older << " is missing";
    engine::testing::Harness h;
    int seen = 0;
    for (const auto& e : fs::recursive_directory_iterator(older)) {
        if (e.path().extension() != ".gltf" && e.path().extension() != ".glb") continue;
        SCOPED_TRACE(e.path().string());
        std::string error;
        // The name passed in is deliberately unlike the path, so the path in the error must come
        // from the file argument.
        EXPECT_FALSE(Model::LoadFile(e.path(), "old", &error));
        EXPECT_NE(error.find(e.path().string()), std::string::npos) << error;
        ++seen;
    }
    // Without this, a folder holding no glTF files would count as success.
    EXPECT_GE(seen, 5);
}

}  // namespace
