// Builds every model recipe of assets-src/models into assets/Entities/Models/<name>.glb,
// or with --check lists the committed models that differ from what the recipes make now.
// --preview draws a sheet of one model in its rest pose and through its clips into a PNG;
// --attach shows another model held at one of its nodes (a rifle at "weapon_point").
//   modelgen [--out ASSETS_DIR] [--only NAME] [--check]
//   modelgen --preview NAME PNG [--attach NAME NODE]
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/modelkit/glb_compare.h"
#include "tools/modelkit/glb_writer.h"
#include "tools/modelkit/preview.h"
#include "tools/modelkit/recipe.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, so under --check a missing model is reported
// as a difference instead of stopping the run.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A recipe's JSON with its "base" recipes applied beneath it, or nothing when a file is
// missing or not JSON.
std::optional<nlohmann::json> Source(const fs::path& recipe, int depth = 0) {
    std::ifstream in(recipe);
    // Exceptions are off and comments are allowed. A missing file reads as empty input, which is
    // discarded just like malformed JSON, so one test covers both.
    nlohmann::json source = nlohmann::json::parse(in, nullptr, false, true);
    if (source.is_discarded()) {
        std::cerr << recipe.string() << ": missing or not valid JSON\n";
        return std::nullopt;
    }
    if (!source.is_object() || !source.contains("base")) return source;
    // The depth limit also ends a cycle of recipes naming each other. The recipe itself is depth
    // 0, so a chain of five bases still loads, provided the last, at depth 5, names no base of its
    // own.
    if (!source["base"].is_string() || depth > 4) {
        std::cerr << recipe.string() << ": base: not a recipe name, or bases nest too deep\n";
        return std::nullopt;
    }
    // Bases are looked up beside the recipe that names them, and each resolves its own base first,
    // so the result is merged from the deepest base upwards.
    const auto base =
        Source(recipe.parent_path() / (source["base"].get<std::string>() + ".json"), depth + 1);
    if (!base) return std::nullopt;
    return modelkit::DeriveRecipe(*base, source);
}

// The recipe's model, its problems reported under the file's name.
std::optional<modelkit::RecipeResult> Load(const fs::path& recipe) {
    // Nothing is returned only when the source cannot be read. A recipe that builds with problems
    // still yields its result, so callers that care must look at `errors` themselves.
    const auto source = Source(recipe);
    if (!source) return std::nullopt;
    modelkit::RecipeResult built = modelkit::BuildRecipe(*source);
    for (const std::string& e : built.errors)
        std::cerr << recipe.string() << ": " << e << "\n";
    return built;
}

// `node` is an index into the carrying model's nodes, not into those of `model`, which is the
// thing being held.
struct Attachment {
    modelkit::Model model;
    int node = -1;
};

std::vector<modelkit::PosedTriangle> Posed(const modelkit::Model& model,
                                           const std::vector<glm::mat4>& pose,
                                           const std::optional<Attachment>& held) {
    std::vector<modelkit::PosedTriangle> tris = modelkit::PosedTriangles(model, pose);
    if (!held) return tris;
    // The held model stays in its own rest pose whatever the carrier does. Its triangles are taken
    // by copy so that their corners can be moved into the carrier's space.
    for (modelkit::PosedTriangle t :
         modelkit::PosedTriangles(held->model, modelkit::PoseAt(held->model, -1, 0.0f))) {
        // The carrier's matrix for the node places each corner; w = 1 lets the node's translation
        // apply as well as its rotation.
        for (glm::vec3& p : t.corner)
            p = glm::vec3(pose[held->node] * glm::vec4(p, 1.0f));
        tris.push_back(t);
    }
    return tris;
}

// Rest pose from the front, the side, behind and the front-left, then each clip at its
// start, a third, two thirds and its end from the front-left.
int Preview(const modelkit::Model& model, const std::optional<Attachment>& held,
            const std::string& file) {
    constexpr int kW = 180, kH = 240;
    // One row for the rest pose and one for each clip: a model with two clips gives a sheet of 720
    // by 720 pixels.
    const int rows = 1 + static_cast<int>(model.clips.size());
    modelkit::Picture sheet{kW * 4, kH * rows, {}};
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    const auto restTriangles = Posed(model, modelkit::PoseAt(model, -1, 0.0f), held);
    // The bounds start inside out so that the first corner sets both. Held triangles are included,
    // so an attachment widens the framing too.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& t : restTriangles)
        for (const glm::vec3& p : t.corner)
            lo = glm::min(lo, p), hi = glm::max(hi, p);
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // A tenth is added around the diagonal, with a floor for tiny models: a diagonal of 2.0 gives
    // 2.2. Clip panels reuse this centre and size, so the figure keeps its scale between rows.
    const float size = std::max(glm::length(hi - lo) * 1.1f, 0.1f);
    const float yaws[4] = {0.0f, 90.0f, 180.0f, 35.0f};
    for (int i = 0; i < 4; ++i)
        modelkit::DrawPanel(sheet, i * kW, 0, kW, kH, restTriangles,
                            {yaws[i], 10.0f, centre, size});
    for (size_t c = 0; c < model.clips.size(); ++c) {
        // A clip lasts until the latest final key among its channels, which relies on each channel
        // having at least one key.
        float length = 0.0f;
        for (const modelkit::Channel& ch : model.clips[c].channels)
            length = std::max(length, ch.times.back());
        for (int i = 0; i < 4; ++i) {
            // Dividing by 3 makes the fourth column land on the end: a clip of 1.5 seconds is
            // posed at 0, 0.5, 1.0 and 1.5.
            const auto pose = modelkit::PoseAt(model, static_cast<int>(c), length * i / 3.0f);
            // A falling clip is seen from the side, with room behind the figure.
            const bool falls = model.clips[c].name == "die";
            modelkit::DrawPanel(sheet, i * kW, kH * static_cast<int>(c + 1), kW, kH,
                                Posed(model, pose, held),
                                falls ? modelkit::View{90.0f, 10.0f, {0.0f, 0.9f, -0.6f}, 3.0f}
                                      : modelkit::View{35.0f, 10.0f, centre, size});
        }
    }
    if (!stbi_write_png(file.c_str(), sheet.width, sheet.height, 4, sheet.rgba.data(),
                        sheet.width * 4)) {
        std::cerr << "modelgen: cannot write " << file << "\n";
        return 2;
    }
    std::cout << "wrote " << file << "\n";
    return 0;
}

}  // namespace

// Exits with 0 on success, 1 when a recipe fails, an attachment cannot be made or a checked model
// differs, and 2 for bad usage or a directory or file that cannot be read or written.
int main(int argc, char** argv) {
    const fs::path recipes = RAILSHOT_MODEL_RECIPES;
    fs::path out = RAILSHOT_SOURCE_ASSETS;
    std::string only, preview, attach, attachNode;
    bool check = false;
    // An option without enough values after it matches no branch and falls through to the usage
    // text. --preview stores its model in `only`, so the later of --only and --preview decides the
    // name.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--preview") && i + 2 < argc) {
            only = argv[++i];
            preview = argv[++i];
        } else if (!std::strcmp(argv[i], "--attach") && i + 2 < argc) {
            attach = argv[++i];
            attachNode = argv[++i];
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else {
            std::cerr << "usage: modelgen [--out ASSETS_DIR] [--only NAME] [--check]\n"
                         "       modelgen --preview NAME PNG [--attach NAME NODE]\n";
            return 2;
        }
    }
    // Preview mode returns from inside this block, so no model file is written or checked.
    if (!preview.empty()) {
        const auto built = Load(recipes / (only + ".json"));
        if (!built) return 1;
        std::optional<Attachment> held;
        if (!attach.empty()) {
            const auto other = Load(recipes / (attach + ".json"));
            // The node is searched for in the model being previewed, not in the attached one.
            const int node = built->model.FindNode(attachNode);
            if (!other || node < 0) {
                std::cerr << "modelgen: cannot attach " << attach << " at " << attachNode << "\n";
                return 1;
            }
            held = Attachment{other->model, node};
        }
        return Preview(built->model, held, preview);
    }

    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code passed, an unreadable directory gives an empty loop rather than an
    // exception, and is reported just below.
    for (const auto& e : fs::directory_iterator(recipes, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) {
        std::cerr << "modelgen: cannot read " << recipes.string() << ": " << ec.message() << "\n";
        return 2;
    }
    // Directory order is unspecified; sorting keeps the output in the same order on each run.
    std::sort(files.begin(), files.end());
    const fs::path dir = out / "Entities" / "Models";
    int failures = 0;
    for (const fs::path& recipe : files) {
        const std::string name = recipe.stem().string();
        if (!only.empty() && name != only) continue;
        const auto built = Load(recipe);
        // A recipe with reported problems counts as a failure, yet its model is still written or
        // compared.
        if (!built || !built->errors.empty()) ++failures;
        if (!built) continue;
        std::vector<uint8_t> bytes;
        if (std::string error = modelkit::WriteGlb(built->model, bytes); !error.empty()) {
            std::cerr << recipe.string() << ": " << error << "\n";
            ++failures;
            continue;
        }
        const fs::path file = dir / (name + ".glb");
        if (check) {
            if (const std::string where = modelkit::CompareGlb(ReadBytes(file), bytes);
                !where.empty()) {
                std::cout << file.string() << " differs from what modelgen makes (" << where
                          << ")\n";
                ++failures;
            }
            continue;
        }
        // The error code is not examined here: if the directory could not be made, opening the
        // file fails and the stream test below reports it.
        fs::create_directories(dir, ec);
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!f) {
            std::cerr << "modelgen: cannot write " << file.string() << "\n";
            return 2;
        }
        std::cout << "wrote " << file.string() << " (" << bytes.size() << " bytes)\n";
    }
    return failures ? 1 : 0;
}
