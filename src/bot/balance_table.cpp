/*
 * Turns the outcomes of played chapters into one row per chapter and skill, and writes those rows
 * as a CSV file and as an aligned text table. SummariseRuns does the arithmetic; the two writers
 * only format its rows, though the text table also pools them into bands of ten chapters through
 * BandWinRate. A mean with no data stays an empty optional all the way, so it prints as an empty
 * field or a dash and not as a zero. The writers return a message on failure and an empty string
 * on success.
 */
#include "src/bot/balance_table.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/core/format.h"

namespace game {
namespace {

// `text` padded with spaces to `width`, on the right (left-aligned) or the left.
std::string Pad(const std::string& text, size_t width, bool right = true) {
    // A text as wide as the column or wider comes back whole, never cut; this also keeps the
    // unsigned subtraction below from wrapping.
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return right ? text + fill : fill + text;
}

std::string Fixed(std::optional<double> v, const char* form) {
    return v ? engine::Format(form, *v) : std::string();
}

std::string Percent(std::optional<double> v) {
    return v ? engine::Format("{:.0f}%", *v) : std::string("-");
}

// The flush pushes out what is still buffered, so that a failing write shows in the stream's state
// here and not unnoticed in its destructor. The state stays bad after a failure, so one check
// covers all the output before it.
std::string Written(std::ofstream& out, const std::string& file) {
    out.flush();
    return out ? std::string() : file + ": cannot be written";
}

}  // namespace

std::vector<BalanceRow> SummariseRuns(const std::vector<BalanceOutcome>& outcomes,
                                      const std::vector<std::string>& skills) {
    // The key holds the skill's index, not its name, so the map's own order gives the rows by
    // chapter and then in the caller's order of skills. The pointers refer into `outcomes`, which
    // outlives the map.
    std::map<std::pair<int, size_t>, std::vector<const BalanceOutcome*>> groups;
    for (const BalanceOutcome& o : outcomes) {
        const auto s = std::find(skills.begin(), skills.end(), o.run.skill);
        // A run with a skill outside the list counts in no row.
        if (s == skills.end()) continue;
        groups[{o.run.chapter, static_cast<size_t>(s - skills.begin())}].push_back(&o);
    }
    std::vector<BalanceRow> rows;
    for (const auto& [key, runs] : groups) {
        BalanceRow row;
        row.chapter = key.first;
        row.skill = skills[key.second];
        row.runs = static_cast<int>(runs.size());
        double seconds = 0, health = 0, shots = 0, hits = 0;
        int scored = 0;
        for (const BalanceOutcome* o : runs) {
            const ChapterResult& r = o->result;
            // A run that did not end is a loss, whatever its result says.
            const bool won = o->ended && r.won;
            seconds += r.seconds;
            if (o->scored) {
                ++scored;
                shots += r.shots;
                hits += r.hits;
            }
            if (!o->problem.empty()) ++row.problems;
            if (!won) continue;
            ++row.wins;
            // Health is clamped before it becomes a percentage: 30 of 120 adds 25, a negative
            // value adds 0. A maximum of zero adds 0 and avoids the division.
            health +=
                r.maxHealth > 0 ? 100.0 * std::clamp(r.health, 0, r.maxHealth) / r.maxHealth : 0.0;
        }
        // A group exists only once a run was put in it, so this is at least 1; as a double it
        // makes 3 wins in 4 runs 0.75 and not 0.
        const double n = row.runs;
        row.winRate = row.wins / n;
        row.meanSeconds = seconds / n;
        if (scored > 0) {
            row.meanShots = shots / scored;
            row.meanHits = hits / scored;
        }
        if (row.wins > 0) row.meanHealthLeft = health / row.wins;
        rows.push_back(row);
    }
    return rows;
}

std::optional<double> BandWinRate(const std::vector<BalanceRow>& rows, const std::string& skill,
                                  int first, int last) {
    // Counts are pooled, not rates averaged: rows of 1/1 and 0/3 give 0.25, not 0.5.
    int runs = 0, wins = 0;
    for (const BalanceRow& r : rows)
        if (r.skill == skill && r.chapter >= first && r.chapter <= last) {
            runs += r.runs;
            wins += r.wins;
        }
    if (runs == 0) return std::nullopt;
    return static_cast<double>(wins) / runs;
}

std::string WriteBalanceCsv(const std::string& file, const std::vector<BalanceRow>& rows) {
    std::ofstream out(file);
    if (!out) return file + ": cannot be written";
    out << "chapter,skill,runs,wins,win_rate,mean_seconds,mean_health_left_pct,mean_shots,"
           "mean_hits\n";
    for (const BalanceRow& r : rows)
        out << engine::Format("{},{},{},{},{:.3f},{:.1f},{},{},{}\n", r.chapter, r.skill, r.runs,
                              r.wins, r.winRate, r.meanSeconds, Fixed(r.meanHealthLeft, "{:.1f}"),
                              Fixed(r.meanShots, "{:.1f}"), Fixed(r.meanHits, "{:.1f}"));
    return Written(out, file);
}

std::string WriteBalanceText(const std::string& file, const std::vector<std::string>& notes,
                             const std::vector<BalanceRow>& rows,
                             const std::vector<std::string>& skills) {
    std::ofstream out(file);
    if (!out) return file + ": cannot be written";
    for (const std::string& n : notes)
        out << n << "\n";
    out << "\nPer skill: wins/runs, mean time (s), health left in the wins (%), hits/shots.\n\n";
    // A cell takes 5 + 6 + 1 + 4 + 1 + 5 + 1 = 23 characters up to the slash, which leaves 4
    // digits for the shots.
    constexpr size_t kWidth = 27;
    out << "chapter";
    for (const std::string& s : skills)
        out << " | " << (s == skills.back() ? s : Pad(s, kWidth));
    out << "\n-------";
    for (size_t i = 0; i < skills.size(); ++i)
        out << "-+-" << std::string(kWidth, '-');
    out << "\n";
    // The cells point into `rows`; a later row for the same chapter and skill replaces an earlier
    // one.
    std::map<int, std::map<std::string, const BalanceRow*>> byChapter;
    for (const BalanceRow& r : rows)
        byChapter[r.chapter][r.skill] = &r;
    for (const auto& [chapter, cells] : byChapter) {
        out << Pad(std::to_string(chapter), 7, false);
        for (const std::string& s : skills) {
            // Without a row the cell stays blank but is still padded, so the columns after it keep
            // their place.
            auto it = cells.find(s);
            std::string cell;
            if (it != cells.end()) {
                const BalanceRow& r = *it->second;
                cell = Pad(engine::Format("{}/{}", r.wins, r.runs), 5) +
                       Pad(engine::Format("{:.1f}", r.meanSeconds), 6, false) + " " +
                       Pad(Percent(r.meanHealthLeft), 4, false) + " " +
                       (r.meanShots ? Pad(Fixed(r.meanHits, "{:.0f}"), 5, false) + "/" +
                                          Fixed(r.meanShots, "{:.0f}")
                                    : Pad("-", 5, false));
            }
            out << " | " << (s == skills.back() ? cell : Pad(cell, kWidth));
        }
        out << "\n";
    }
    // Stays 0 without rows, and then the loop below prints no band.
    int last = 0;
    for (const BalanceRow& r : rows)
        last = std::max(last, r.chapter);
    out << "\nWin rate by chapters:\n";
    // With a last chapter of 23 the bands are 1-10, 11-20 and 21-23.
    for (int first = 1; first <= last; first += 10) {
        const int to = std::min(first + 9, last);
        out << Pad(engine::Format("{}-{}", first, to), 7, false);
        for (const std::string& s : skills) {
            const auto rate = BandWinRate(rows, s, first, to);
            const std::string cell = Percent(rate ? std::optional(100 * *rate) : std::nullopt);
            out << " | " << (s == skills.back() ? cell : Pad(cell, kWidth));
        }
        out << "\n";
    }
    return Written(out, file);
}

}  // namespace game
