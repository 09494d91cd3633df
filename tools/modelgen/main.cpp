// Builds every model recipe of assets-src/models into assets/Entities/Models/<name>.glb,
// or with --check lists the committed models that differ from what the recipes make now.
//   modelgen [--out ASSETS_DIR] [--only NAME] [--check]
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/modelkit/glb_writer.h"
#include "tools/modelkit/recipe.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out = RAILSHOT_SOURCE_ASSETS;
    std::string only;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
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
