#pragma once
// The desktop's stand-in for analytics: a console line ("通用统计:" + event) and one line
// per event appended to a daily file, <data folder>/log/yyyy-MM-dd.txt (local date).
#include <string>

namespace game {

class DesktopAnalyticsLog {
  public:
    // Logs `consoleText` after the "通用统计:" mark and appends `fileLine` to today's file;
    // an event whose file cannot be written is logged as a warning and goes only to the console.
    static void Write(const std::string& consoleText, const std::string& fileLine);
    // Today's file.
    static std::string FilePath();
};

}  // namespace game
