#pragma once
// The gold of a won level is owed from the moment the chapter advances until it is paid:
// the debt is stored in the same store commit as the advance (and the fragment), and
// paying it clears it in the same commit as the wallet's rise. A kill at any moment thus
// leaves either nothing done, or the advance with the debt, or both paid; whatever is
// still owed is paid at the next start. Gold is paid exactly once per won level.
#include <functional>
#include <string_view>

namespace game {

class WinReward {
  public:
    // Runs `progress` (chapter advance, fragment, weapon given) and owes `gold` more, in
    // one commit.
    static void Commit(int gold, const std::function<void()>& progress);
    // Owes `gold` more (a rewarded ad multiplied it); one write.
    static void Owe(int gold);
    static int Owed();
    // Pays what is owed into the wallet and clears the debt in one commit; the gold paid.
    static int Pay(std::string_view from);
    // At start-up: pays a debt a killed run left, and gives the default wait weapon when
    // its fragments are complete but it is not owned (a store written before both went in
    // one commit).
    static void SettleAtStart();
};

}  // namespace game
