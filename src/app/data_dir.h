#pragma once
// The folder named by --data-dir, checked before anything is kept in it.
#include <string>

namespace game {

// Makes the folder when missing. Returns why it cannot serve as the data folder (it is a
// file, or it cannot be made), or an empty text when it can. A folder that exists but
// cannot be written is accepted: progress is then read but not saved.
std::string PrepareDataDir(const std::string& dir);

}  // namespace game
