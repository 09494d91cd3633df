#pragma once
// Command-line views of the stored progress in the data folder (Application must be
// configured first): a read-out for people, and a reset that keeps the old store.
#include <ostream>

namespace game {

// Chapter, gold, owned and selected weapons and skins, login days. Nothing is granted or
// changed (a store that cannot be read is moved aside like at any start).
void PrintProgress(std::ostream& out);
// Moves the store aside (kept under a "reset" name) so the next start is a first start.
// Answers false when the store could not be moved.
bool ResetProgress(std::ostream& out, std::ostream& err);

}  // namespace game
