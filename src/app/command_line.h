#pragma once
// The game's command-line flags. Every flag is known here: an unknown flag or a
// bad value is reported (exit status 2) rather than silently ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;  // no window; a virtual clock at a fixed step
    bool demo = false;      // the headless demo: start-up and the first game scene, reported
    bool fullscreen = false;
    bool dev = false;              // developer keys ("d": the stop's enemies die)
    std::optional<int> frames;     // stop after this many frames
    std::optional<float> seconds;  // stop after this many (virtual) seconds
    std::optional<uint64_t> seed;  // random seed, for replays
    std::optional<std::string> dataDir;
    std::optional<std::string> assets;
    std::optional<std::string> scene;       // first scene instead of the start-up scene
    std::optional<std::string> gotoScene;   // after start-up, through the loading scene
    std::optional<std::string> screenshot;  // headless: a PNG of the last frame (--frames N)
    int width = 540, height = 960;          // --size WxH
    std::optional<std::string> lang;        // "english" or "chinese": the string table to load
    std::optional<std::string> dumpTable;   // a configuration table to print, e.g. "WeaponTemplate"
    bool showProgress = false;              // print the stored progress and exit
    bool resetProgress = false;             // move the stored progress aside and exit
    std::optional<std::string> playSound;   // a sound key to play and exit, e.g. "victory"
    std::optional<std::string> audioOut;    // a .wav file to write the sound to instead
    bool phone = false;                     // --platform=phone: the phone's platform layer
    std::optional<std::string> bridge;      // --bridge=PATH: local socket of the native side
    bool bot = false;                       // the player bot plays (see src/bot)
    bool upgrade = false;                   // --upgrade: the bot buys home upgrades
    bool heap = false;                      // --heap: a heap line after each bot chapter
    std::optional<int> chapters;            // --chapters N: how many the bot plays (default 1)
    std::optional<std::string> skill;       // --skill NAME: careless, casual, steady, sharp
    std::optional<std::string> record;      // --record FILE: the bot's run, for --replay
    std::optional<std::string> replay;      // --replay FILE: play a recorded run and check it
    std::optional<float> leaveAfter;        // --leave-after S: leave a chapter that long
    std::optional<float> giveUp;            // --give-up S: a chapter without a hit for S s
    std::optional<std::string> balanceReport;  // --balance-report DIR: bot runs, table, plot
    std::optional<int> seeds;                  // --seeds N: runs per chapter and skill
    std::optional<int> jobs;                   // --jobs N: bot processes at a time
    std::string error;  // not empty: a bad value, to report with exit status 2
};

// Reads "--flag value" and "--flag=value" forms from args[1..].
CommandLine ParseCommandLine(const std::vector<std::string>& args);
CommandLine ParseCommandLine(int argc, char** argv);
// The --help text.
std::string CommandLineUsage();

}  // namespace game
