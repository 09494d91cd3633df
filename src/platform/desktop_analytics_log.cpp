/*
 * Sends one event to the console and to a text file per local day; it keeps no state between
 * calls, so the caller supplies both finished texts and the file is chosen anew at each write.
 */
#include "src/platform/desktop_analytics_log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/wall_clock.h"

namespace game {

std::string DesktopAnalyticsLog::FilePath() {
    const engine::LocalDate d = engine::WallClock::Today();
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.txt", d.year, d.month, d.day);
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "log" / name)
        .string();
}

void DesktopAnalyticsLog::Write(const std::string& consoleText, const std::string& fileLine) {
    engine::Log::Info("通用统计:{}", consoleText);
    const std::filesystem::path file = FilePath();
    std::error_code ec;
    // A failure here does not throw, and the stream test below reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Opened, written, flushed and closed per event, so a crash loses nothing.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << fileLine << '\n';
    // Flushing first makes a failed write visible to that test.
    out.flush();
    if (!out) engine::Log::Warning("analytics log {} cannot be written", file.string());
}

}  // namespace game
