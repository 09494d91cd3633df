#pragma once
// Remote settings: typed reads with defaults. Values come from "RemoteSettings.json"
// under the assets and, over them, "remote_settings.json" in the data folder (the
// last fetched values). A key that is missing or of another type gives the default.
#include <string>

#include "engine/core/delegate.h"

namespace engine {

class RemoteSettings {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    // Re-reads both files; raised after every reload.
    static void Reload();
    static Delegate<> Updated;
    // Tests and tools: replaces the values with this JSON object text.
    static void SetForTesting(const std::string& jsonText);
};

}  // namespace engine
