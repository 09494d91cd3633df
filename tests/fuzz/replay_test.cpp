// Every input the fuzzers kept (tests/data/fuzz/<target>/) and their seeds
// (fuzz/corpus/<target>/) go through the same entry points again: each must be read
// without a crash or a sanitizer report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_entries.h"

namespace {

int ReplayFolder(fuzzing::Entry entry, const std::filesystem::path& folder) {
    int replayed = 0;
    if (!std::filesystem::is_directory(folder)) return 0;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        if (!f.is_regular_file() || f.path().filename().string().starts_with(".")) continue;
        std::ifstream in(f.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        SCOPED_TRACE(f.path().string());
        entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    return replayed;
}

TEST(FuzzReplay, KeptInputsAndSeedsOfEveryTargetReadSafely) {
    const std::filesystem::path kept = RAILSHOT_TEST_DATA "/fuzz";
    const std::filesystem::path seeds =
        std::filesystem::path(RAILSHOT_SOURCE_ASSETS).parent_path() / "fuzz" / "corpus";
    for (const char* target : {"table_text", "gif", "content_json", "bridge_line"}) {
        const fuzzing::Entry entry = fuzzing::EntryOf(target);
        ASSERT_NE(entry, nullptr) << target;
        EXPECT_GT(ReplayFolder(entry, seeds / target), 0) << target << ": no seeds";
        ReplayFolder(entry, kept / target);
    }
}

}  // namespace
