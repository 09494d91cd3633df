/*
 * Turns each analytics event into two texts, one with the console mark in front and one without
 * it, and passes both to Write. Write logs the first and appends the second to the file that
 * TodayFile names. No stream or path is kept between events, so the first event after local
 * midnight goes to a new file.
 */
#include "src/platform/desktop_analytics.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/wall_clock.h"

namespace game {

namespace {
constexpr const char* kConsolePrefix = "通用统计:";
}

std::string DesktopAnalytics::TodayFile() {
    const engine::LocalDate d = engine::WallClock::Today();
    char name[32];
    // Zero padding keeps the names in date order when sorted as text: month 3 is written 03 and so
    // comes before 10.
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.txt", d.year, d.month, d.day);
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "log" / name)
        .string();
}

void DesktopAnalytics::Write(const std::string& consoleLine, const std::string& fileLine) {
    engine::Log::Info("{}", consoleLine);
    const std::filesystem::path file = TodayFile();
    std::error_code ec;
    // The error code overload does not throw; a folder that could not be made shows up as a failed
    // stream below.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << fileLine << '\n';
    out.flush();
    if (!out) engine::Log::Warning("analytics log {} cannot be written", file.string());
}

void DesktopAnalytics::AnalyticsCustom(const std::string& eventName,
                                       const AnalyticsParams* parameters) {
    // Without parameters nothing follows the separator.
    const std::string entries = parameters ? LogEntries(*parameters) : std::string();
    Write(kConsolePrefix + eventName + " : " + entries, eventName + " : " + entries);
}

void DesktopAnalytics::AnalyticsCustom(const std::string& eventName, const std::string& key,
                                       const std::string& value) {
    const std::string tail = " key:" + key + " value:" + value;
    Write(kConsolePrefix + eventName + tail, eventName + tail);
}

void DesktopAnalytics::AnalyticsCustom(const std::string& eventName) {
    Write(kConsolePrefix + eventName, eventName);
}

void DesktopAnalytics::AnalyticsCustomSingleParam(const std::string& eventName,
                                                  const std::string&) {
    Write(kConsolePrefix + eventName, eventName);
}

}  // namespace game
