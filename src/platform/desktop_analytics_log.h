#pragma once
// The desktop's stand-in for analytics: a console line ("通用统计:" + event) and one line
// per event appended to a daily file, <data folder>/log/yyyy-MM-dd.txt (local date).
#include <string>

namespace game {

class DesktopAnalyticsLog {
  public:
    // Logs `consoleText` after the "通用统计:" mark and appends `fileLine` to today's file;
    // a file that cannot be written is reported once per run and skipped.
    static void Write(const std::string& consoleText, const std::string& fileLine);
    // Today's file.
    static std::string FilePath();
};

}  // namespace game
