// Builds every model recipe of assets-src/models into assets/Entities/Models/<name>.glb,
// or with --check lists the committed models that differ from what the recipes make now.
// --preview draws a sheet of the model in its rest pose and through its clips into a PNG.
//   modelgen [--out ASSETS_DIR] [--only NAME] [--check] [--preview NAME PNG]
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "tools/modelkit/glb_writer.h"
#include "tools/modelkit/preview.h"
#include "tools/modelkit/recipe.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rest pose from the front, the side and behind, then each clip at its start, quarter,
// middle and end from the front-left.
int Preview(const modelkit::Model& model, const std::string& file) {
    constexpr int kW = 180, kH = 240;
    const int rows = 1 + static_cast<int>(model.clips.size());
    modelkit::Picture sheet{kW * 4, kH * rows, {}};
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    const std::vector<glm::mat4> rest = modelkit::PoseAt(model, -1, 0.0f);
    const float yaws[4] = {0.0f, 90.0f, 180.0f, 35.0f};
    for (int i = 0; i < 4; ++i)
        modelkit::DrawPanel(sheet, i * kW, 0, kW, kH, modelkit::PosedTriangles(model, rest),
                            {yaws[i], 10.0f});
    for (size_t c = 0; c < model.clips.size(); ++c) {
        float length = 0.0f;
        for (const modelkit::Channel& ch : model.clips[c].channels)
            length = std::max(length, ch.times.back());
        for (int i = 0; i < 4; ++i) {
            const auto pose = modelkit::PoseAt(model, static_cast<int>(c), length * i / 3.0f);
            // A falling clip is seen from the side, with room behind the figure.
            const bool falls = model.clips[c].name == "die";
            modelkit::DrawPanel(sheet, i * kW, kH * static_cast<int>(c + 1), kW, kH,
                                modelkit::PosedTriangles(model, pose),
                                falls ? modelkit::View{90.0f, 10.0f, {0.0f, 0.9f, -0.6f}, 3.0f}
                                      : modelkit::View{35.0f, 10.0f});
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

int main(int argc, char** argv) {
    fs::path out = RAILSHOT_SOURCE_ASSETS;
    std::string only;
    bool check = false;
    std::string preview;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--preview") && i + 2 < argc) {
            only = argv[++i];
            preview = argv[++i];
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else {
            std::cerr << "usage: modelgen [--out ASSETS_DIR] [--only NAME] [--check]\n";
            return 2;
        }
    }
    std::vector<fs::path> recipes;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(RAILSHOT_MODEL_RECIPES, ec))
        if (e.path().extension() == ".json") recipes.push_back(e.path());
    if (ec) {
        std::cerr << "modelgen: cannot read " << RAILSHOT_MODEL_RECIPES << ": " << ec.message()
                  << "\n";
        return 2;
    }
    std::sort(recipes.begin(), recipes.end());
    const fs::path dir = out / "Entities" / "Models";
    int failures = 0;
    for (const fs::path& recipe : recipes) {
        const std::string name = recipe.stem().string();
        if (!only.empty() && name != only) continue;
        std::ifstream in(recipe);
        const nlohmann::json source = nlohmann::json::parse(in, nullptr, false, true);
        if (source.is_discarded()) {
            std::cerr << recipe.string() << ": not valid JSON\n";
            ++failures;
            continue;
        }
        const modelkit::RecipeResult built = modelkit::BuildRecipe(source);
        for (const std::string& e : built.errors)
            std::cerr << recipe.string() << ": " << e << "\n";
        failures += built.errors.empty() ? 0 : 1;
        if (!preview.empty()) return Preview(built.model, preview);
        std::vector<uint8_t> bytes;
        if (std::string error = modelkit::WriteGlb(built.model, bytes); !error.empty()) {
            std::cerr << recipe.string() << ": " << error << "\n";
            ++failures;
            continue;
        }
        const fs::path file = dir / (name + ".glb");
        if (check) {
            if (ReadBytes(file) != bytes) {
                std::cout << file.string() << " differs from what modelgen makes\n";
                ++failures;
            }
            continue;
        }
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
