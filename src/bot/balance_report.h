#pragma once
// railshot --balance-report DIR: the bot plays every chapter of a range at several skills
// and seeds, each run from a fresh data folder set to that chapter, several processes at
// a time; DIR receives balance.csv, balance.txt and balance.png.
#include <ostream>
#include <string>
#include <vector>

namespace game {

struct BalanceReportOptions {
    std::string dir;
    int chapters = 50;  // chapters 1..chapters
    std::vector<std::string> skills = {"careless", "steady", "sharp"};
    int seeds = 3;                // seeds 1..seeds per chapter and skill
    int jobs = 0;                 // processes at a time; 0: one per core
    float capSeconds = 300.0f;    // a chapter not ended by then is lost
    float giveUpSeconds = 60.0f;  // nor one without a hit for this long (it would not end)
    bool developer = false;       // the bot may press the developer key
    std::string program;          // the game to run; empty: this executable
};

// Makes `dir` and checks that a file can be written there; an error naming it, or empty.
std::string PrepareReportDir(const std::string& dir);

// Plays, writes the three files and prints progress and a summary to `out`; an error
// (the folder, a file, the program) or empty.
std::string RunBalanceReport(const BalanceReportOptions& options, std::ostream& out);

}  // namespace game
