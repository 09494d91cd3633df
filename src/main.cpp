/*
 * Runs the program from the command line: it settles the arguments, carries out one-shot commands
 * that need no engine, then builds the engine and plays. Control falls through a chain of modes,
 * and the first that matches returns its exit code, so the order of the blocks decides which
 * option wins. Past the commands, the configuration is completed before the engine is constructed,
 * and the bridge and the scene override are in place before the first scene loads. The run then
 * ends as a bot run, a screenshot or ordinary play.
 */
#include <iostream>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/window.h"
#include "engine/platform/line_bridge.h"
#include "engine/render/render_system.h"
#include "src/app/command_line.h"
#include "src/app/data_dir.h"
#include "src/app/game_application.h"
#include "src/app/game_version.h"
#include "src/app/run_report.h"
#include "src/archive/game_archives.h"
#include "src/archive/progress_cli.h"
#include "src/bot/balance_report.h"
#include "src/bot/bot_run.h"
#include "src/bot/replay_tape.h"
#include "src/config/config_cli.h"
#include "src/platform/play_sound_cli.h"

namespace {

// Draws one more frame and saves it; false, having said why, when it cannot be written.
bool SaveScreenshot(engine::Engine& engine, const std::string& file) {
    auto* renderer = engine.GetSystem<engine::RenderSystem>();
    // The request has to come before the step, since it is the frame drawn by Step that gets
    // saved; the result can be read only afterwards.
    renderer->RequestScreenshot(file);
    engine.Step();
    if (!renderer->lastScreenshotWritten()) {
        std::cerr << "railshot: the screenshot " << file << " could not be written\n";
        return false;
    }
    std::cout << "screenshot: " << file << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const game::CommandLine args = game::ParseCommandLine(argc, argv);
    if (!args.error.empty()) {
        std::cerr << "railshot: " << args.error << "\n";
        // Exit code 2 stands for arguments that cannot be used, 1 for work that started and
        // failed.
        return 2;
    }
    if (args.help) {
        std::cout << game::CommandLineUsage();
        return 0;
    }
    if (args.version) {
        std::cout << "railshot " << game::GameVersion() << "\n";
        return 0;
    }
    // The root is set before the scene checks below, which look under it.
    if (args.assets) engine::Resources::SetRoot(*args.assets);
    // Scenes named on the command line are checked before anything starts.
    for (const auto& named : {args.scene, args.gotoScene})
        if (named && !engine::Resources::Exists("Scenes/" + *named, {".json"})) {
            std::cerr << "railshot: no scene \"" << *named << "\" (no Scenes/" << *named
                      << ".json under " << engine::Resources::Root().string() << ")\n";
            return 2;
        }
    // This mode returns before --data-dir is looked at, so that option has no effect on a balance
    // report.
    if (args.balanceReport) {
        game::BalanceReportOptions options;
        options.dir = *args.balanceReport;
        // Options not given leave the defaults of BalanceReportOptions in place; a given skill
        // replaces the whole list with that one.
        if (args.chapters) options.chapters = *args.chapters;
        if (args.skill) options.skills = {*args.skill};
        if (args.seeds) options.seeds = *args.seeds;
        if (args.jobs) options.jobs = *args.jobs;
        options.developer = args.dev;
        if (const std::string why = game::PrepareReportDir(options.dir); !why.empty()) {
            std::cerr << "railshot: --balance-report " << why << "\n";
            return 2;
        }
        if (const std::string why = game::RunBalanceReport(options, std::cout); !why.empty()) {
            std::cerr << "railshot: --balance-report: " << why << "\n";
            return 1;
        }
        return 0;
    }
    // Prepared ahead of the modes below, which pass the folder on; an unusable folder stops the
    // program before any of them runs.
    if (args.dataDir) {
        if (const std::string why = game::PrepareDataDir(*args.dataDir); !why.empty()) {
            std::cerr << "railshot: --data-dir " << *args.dataDir << ": " << why << "\n";
            return 2;
        }
    }
    if (args.dumpTable) {
        engine::ApplicationConfig config;
        if (args.lang) config.language = *args.lang;
        if (args.dataDir) config.dataDir = *args.dataDir;
        // Configured by hand because no engine is built in this mode; the language and the data
        // folder are the two settings passed on.
        engine::Application::Configure(config);
        return game::DumpConfigTable(*args.dumpTable, std::cout, std::cerr) ? 0 : 2;
    }
    if (args.showProgress || args.resetProgress) {
        engine::ApplicationConfig config;
        if (args.dataDir) config.dataDir = *args.dataDir;
        engine::Application::Configure(config);
        // Reset wins when both options are given, and the progress is then not printed by this
        // block.
        if (args.resetProgress) return game::ResetProgress(std::cout, std::cerr) ? 0 : 1;
        game::PrintProgress(std::cout);
        return 0;
    }

    if (args.playSound)
        return game::PlaySoundCommand(*args.playSound, args.audioOut, args.dataDir, std::cout,
                                      std::cerr);

    const std::string first = args.scene.value_or("Start");
    // A scene given with --scene was already checked above, so this can fail only for the default
    // "Start". That points to the assets and not the arguments, hence exit code 1.
    if (!engine::Resources::Exists("Scenes/" + first, {".json"})) {
        std::cerr << "railshot: the start scene is missing (no Scenes/" << first << ".json under "
                  << engine::Resources::Root().string() << ")\n";
        return 1;
    }

    // Counts from here, so what start-up logs (tables, the window) is in the report.
    game::RunReport report;
    engine::EngineConfig config;
    // A replay needs the recorded seed before the engine starts; recorded and replayed
    // runs are headless, on the fixed step that makes them repeatable.
    std::optional<game::ReplayTape> tape;
    if (args.replay) {
        std::string why;
        tape = game::ReplayTape::Load(*args.replay, why);
        if (!tape) {
            std::cerr << "railshot: --replay: " << why << "\n";
            return 2;
        }
    }
    // A replay is a bot run even without --bot, so it takes the bot branch further down.
    const bool bot = args.bot || args.replay.has_value();
    config.headless = args.headless || args.demo || args.screenshot.has_value() ||
                      args.record.has_value() || args.replay.has_value();
    if (!config.headless)
        if (auto why = engine::Window::WhyNoVisibleWindow()) {
            // A window no one sees would run until killed.
            std::cout << "railshot: " << *why
                      << (bot ? ": the bot plays headless.\n"
                              : ": running the headless demo (see README for window play).\n");
            config.headless = true;
        }
    config.seed = args.seed;
    // A bot run is repeatable by default: seed 1 unless one is given.
    if (bot) config.seed = tape ? tape->seed : args.seed.value_or(1);
    config.developer = args.dev;
    if (args.dataDir) config.dataDir = *args.dataDir;
    if (args.lang) config.language = *args.lang;
    config.windowWidth = args.width;
    config.windowHeight = args.height;
    config.fullscreen = args.fullscreen;
    if (args.phone) config.platform = engine::RuntimePlatform::Phone;
    engine::Engine engine(config);
    // The window may still fail (no OpenGL 3.3): the engine then runs headless, and so
    // does the demo.
    const bool headless = engine.headless();
    if (headless && !config.headless)
        std::cout << "railshot: no window could be opened: running the headless demo.\n";
    if (args.bridge) {
        // Installed before the first scene, whose platform object looks the bridge up.
        auto bridge = engine::LineBridge::Connect(*args.bridge);
        if (!bridge) {
            std::cerr << "railshot: no native bridge at " << *args.bridge << "\n";
            // Leaves before any scene is loaded, so the game does not run without a bridge that
            // was asked for.
            return 1;
        }
        engine::NativeBridge::Install(std::move(bridge));
    }
    engine::Log::Info("railshot {}", game::GameVersion());
    game::PrintConfigSummary(std::cout);

    // Follows the engine before the first scene loads, so the loading falls within the report.
    report.Follow(engine);
    // Set before the load below, so the override is already there when the first scene comes up.
    if (args.gotoScene) game::GameApplication::GotoScene = *args.gotoScene;
    if (!engine.scenes().LoadSceneNow(first)) {
        std::cerr << "railshot: the start scene \"" << first
                  << "\" could not be loaded (see the error above)\n";
        return 1;
    }
    if (bot) {
        game::BotRunOptions options;
        options.seed = *config.seed;
        if (args.chapters) options.chapters = *args.chapters;
        // The skill on the tape comes first. If the tape names one that is not known, --skill is
        // used, and without that the default of the options stays.
        if (tape && game::BotSkill::Named(tape->skill))
            options.skill = *game::BotSkill::Named(tape->skill);
        else if (args.skill)
            options.skill = *game::BotSkill::Named(*args.skill);
        options.record = args.record;
        if (args.giveUp) options.giveUpSeconds = *args.giveUp;
        options.upgrade = args.upgrade;
        options.heapReport = args.heap;
        if (args.leaveAfter) options.leaveAfterSeconds = *args.leaveAfter;
        if (args.seconds) options.maxSeconds = *args.seconds;
        options.replay = args.replay;
        std::cout << "bot: " << options.skill.name << ", seed " << options.seed << ", "
                  << (tape ? tape->chapters : options.chapters) << " chapter(s) from chapter "
                  << game::GameArchives::ChapterIndex() << (headless ? ", headless" : "") << "\n";
        const game::BotRunResult result = game::RunBot(engine, options, std::cout);
        // Taken before the result is tested, so a failed bot run still leaves a picture of where
        // it ended.
        if (args.screenshot && !SaveScreenshot(engine, *args.screenshot)) return 1;
        if (headless) report.Print(std::cout, engine::Time::frameCount());
        if (!result.ok()) {
            std::cerr << "railshot: --bot: " << result.error << "\n";
            return 1;
        }
        return 0;
    }
    if (args.screenshot) {
        // The last of the N frames is drawn and saved.
        const int total = args.frames.value_or(1);
        // SaveScreenshot steps one frame itself. For 5 frames, Run does 4 and the screenshot makes
        // the fifth, which is why the log adds 1. For 1 frame Run is skipped, because a count of 0
        // is what the call at the end of main passes when no frame limit was given.
        int frames = total > 1 ? engine.Run(total - 1) : 0;
        const bool saved = SaveScreenshot(engine, *args.screenshot);
        engine::Log::Info("ran {} frames, {:.1f} s of game time", frames + 1, engine::Time::time());
        return saved ? 0 : 1;
    }
    // Headless play with neither limit stops after 10 seconds. With --frames 300 the time passed
    // is 0, leaving the frame count to end the run; a window with neither option gets 0 for both.
    const int frames = engine.Run(args.frames.value_or(0),
                                  args.seconds.value_or(headless && !args.frames ? 10.0f : 0.0f));
    if (headless) report.Print(std::cout, frames);
    return 0;
}
