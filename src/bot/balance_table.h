#pragma once
// The balance report's figures: one row per chapter and skill over its runs, and the
// files they are written to (a table for programs, one for people).
#include <optional>
#include <string>
#include <vector>

#include "src/bot/balance_runs.h"

namespace game {

struct BalanceRow {
    int chapter = 0;
    std::string skill;
    int runs = 0, wins = 0;
    double winRate = 0;                    // 0..1
    double meanSeconds = 0;                // every run, a stuck one at the cap
    std::optional<double> meanHealthLeft;  // percent of full health, over the wins only
    // Over the runs that printed their score (a stuck one has none).
    std::optional<double> meanShots, meanHits;
    int problems = 0;  // runs whose process failed (counted lost)
};

// Rows by chapter, then in the order of `skills`; a chapter and skill without runs is left
// out.
std::vector<BalanceRow> SummariseRuns(const std::vector<BalanceOutcome>& outcomes,
                                      const std::vector<std::string>& skills);

// The win rate of `skill` over the runs of chapters first..last; none without runs.
std::optional<double> BandWinRate(const std::vector<BalanceRow>& rows, const std::string& skill,
                                  int first, int last);

// The files; an error naming the file, or empty. `notes` head the text table.
std::string WriteBalanceCsv(const std::string& file, const std::vector<BalanceRow>& rows);
std::string WriteBalanceText(const std::string& file, const std::vector<std::string>& notes,
                             const std::vector<BalanceRow>& rows,
                             const std::vector<std::string>& skills);

}  // namespace game
