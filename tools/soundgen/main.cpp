// Writes every game sound as 16-bit mono WAV below an assets folder, or checks that the
// files there are what it would write.
//   soundgen [--out ASSETS_DIR] [--only PATH_PREFIX] [--list] [--check]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/soundgen/catalog.h"

namespace {

// A file that cannot be opened gives an empty vector, because the iterator over a failed stream
// equals the end iterator at once. main relies on this to tell a missing file from a differing
// one.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Largest sample difference between two 16-bit mono WAVs with the same header, or -1 when
// headers or lengths differ. A step or two is allowed for another maths library's rounding.
int SampleDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    constexpr size_t kHeader = 44;
    // The sizes are compared first, so std::equal cannot read past the end of b.
    if (a.size() != b.size() || a.size() < kHeader ||
        !std::equal(a.begin(), a.begin() + kHeader, b.begin()))
        return -1;
    int worst = 0;
    for (size_t i = kHeader; i + 1 < a.size(); i += 2) {
        // Samples are stored low byte first, and the int16_t cast restores the sign: FF FF becomes
        // 65535 and then -1. The difference is taken in int, where even 32767 - (-32768) = 65535
        // fits.
        const int x = int16_t(a[i] | (a[i + 1] << 8));
        const int y = int16_t(b[i] | (b[i + 1] << 8));
        worst = std::max(worst, std::abs(x - y));
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = RAILSHOT_SOURCE_ASSETS;
    std::string only;
    bool list = false, check = false;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last fails the i + 1 < argc test and falls
        // through to the usage text. Exit code 2 means bad arguments, 1 means at least one failure
        // and 0 means success.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--list")) {
            list = true;
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else {
            std::fprintf(stderr,
                         "usage: soundgen [--out ASSETS_DIR] [--only PREFIX] [--list] [--check]\n");
            return 2;
        }
    }
    int failures = 0;
    std::set<std::filesystem::path> made;
    for (const auto& recipe : soundgen::Catalog()) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. An empty prefix matches every recipe.
        if (recipe.path.rfind(only, 0) != 0) continue;
        if (list) {
            std::printf("%s\n", recipe.path.c_str());
            continue;
        }
        const auto buffer = soundgen::Render(recipe);
        const auto bytes = soundgen::EncodeWav(buffer, recipe.rate);
        const std::filesystem::path file = std::filesystem::path(out) / (recipe.path + ".wav");
        // Normalised here and again in the directory walk below, since both spellings of a path
        // must compare equal in the set.
        made.insert(file.lexically_normal());
        if (check) {
            const auto committed = ReadBytes(file);
            if (committed == bytes) continue;
            const int diff = committed.empty() ? -1 : SampleDifference(committed, bytes);
            // The lower bound matters: -1 means the header or length differs and must not pass as
            // a small difference.
            if (diff >= 0 && diff <= 2) continue;
            std::fprintf(stderr, "soundgen: %s is %s; run soundgen to rewrite it\n",
                         file.string().c_str(), committed.empty() ? "missing" : "out of date");
            ++failures;
            continue;
        }
        std::error_code ec;
        // The error is not examined here; if the folder could not be made, opening the file in
        // WriteFile fails and is counted.
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!soundgen::WriteFile(file.string(), bytes)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%-28s %6.2f s  %d Hz\n", recipe.path.c_str(),
                    soundgen::Seconds(buffer, recipe.rate), recipe.rate);
    }
    // Only a run over the whole catalog can judge strays: with a prefix, made holds just the
    // selected clips and all the others would be reported.
    if (check && only.empty()) {
        // Files nothing makes any more would ship stale.
        std::error_code ec;
        // The error_code forms keep the walk from throwing. If the folder cannot be opened, ec is
        // set and the loop body does not run.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(out) / "Sound", ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() == ".wav" && !made.count(it->path().lexically_normal())) {
                std::fprintf(stderr, "soundgen: %s is not made by soundgen\n",
                             it->path().string().c_str());
                ++failures;
            }
        }
    }
    if (check && !failures) std::printf("soundgen: %zu clips up to date\n", made.size());
    return failures ? 1 : 0;
}
