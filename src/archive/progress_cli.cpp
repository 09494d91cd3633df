/*
 * Writes the stored progress as labelled lines to a stream, and moves the store aside on request.
 * Both entry points first look for the store's file; without it they say so and go no further,
 * which for the reset counts as success. The read-out takes plain numbers from the preference
 * layer and item lists from the goods layer, matched against the template tables.
 */
#include "src/archive/progress_cli.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/preferences.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/player_prefs_manager.h"
#include "src/archive/prefs_keys.h"

namespace game {
namespace {

// Walks the template rows, not the stored keys, so an item without a row is not listed. Counts of
// 0 or less are skipped: counts 1, 0, 2 for rows a, b, c give "a, c".
template <class Rows>
std::string Owned(GoodsType type, const Rows& rows) {
    std::string list;
    for (const auto& row : rows) {
        const int count = GoodsManager::GetCount(type, row->key);
        if (count <= 0) continue;
        if (!list.empty()) list += ", ";
        list += row->key;
    }
    return list.empty() ? "(none)" : list;
}

std::string OrNone(const std::string& text) {
    return text.empty() ? "(none)" : text;
}

}  // namespace

void PrintProgress(std::ostream& out) {
    const std::string file = engine::Preferences::FilePath();
    // Checked ahead of the reads below, so a missing file is told as a first start and not as a
    // list of default values.
    if (!std::filesystem::exists(file)) {
        out << "no progress stored in " << file << " (the next start is a first start)\n";
        return;
    }
    using P = PlayerPrefsManager;
    out << "progress in " << file << "\n";
    out << "chapter:         " << GameArchives::ChapterIndex() << "\n";
    out << "gold:            " << P::GetInt(PrefsKeys::Currency(CurrencyType::Gold)) << "\n";
    out << "weapons owned:   " << Owned(GoodsType::Weapon, WeaponTemplate::Lis()) << "\n";
    out << "skins owned:     " << Owned(GoodsType::Skin, SkinTemplate::Lis()) << "\n";
    out << "weapon in use:   " << OrNone(GoodsManager::GetUseGoods(GoodsType::Weapon, "")) << "\n";
    out << "skin in use:     " << OrNone(GoodsManager::GetUseGoods(GoodsType::Skin, "")) << "\n";
    out << "login days:      " << P::GetInt(PrefsKeys::kLoginTimes) << "\n";
    out << "keys stored:     " << engine::Preferences::Store().Count() << "\n";
}

bool ResetProgress(std::ostream& out, std::ostream& err) {
    const std::string file = engine::Preferences::FilePath();
    if (!std::filesystem::exists(file)) {
        out << "no progress stored in " << file << "; nothing to reset\n";
        return true;
    }
    const std::string moved = engine::Preferences::Store().MoveAsideAndStartFresh("reset");
    // An empty name is the sign of failure; otherwise it is the place the old store went to.
    if (moved.empty()) {
        err << "railshot: the progress in " << file << " could not be moved aside\n";
        return false;
    }
    out << "progress moved aside to " << moved << "; the next start is a first start\n";
    return true;
}

}  // namespace game
