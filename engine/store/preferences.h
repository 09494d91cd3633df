#pragma once
// The game's preference store: one PreferenceStore kept in the data folder
// (Application::persistentDataPath() + "/prefs.db"), opened on first use and closed when
// an engine boots or shuts down.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/store/preference_store.h"

namespace engine {

class Preferences {
  public:
    static constexpr std::string_view kFileName = "prefs.db";

    // The store of the current data folder, opened on first use.
    static PreferenceStore& Store();
    // Closes the store; the next use opens the file of the data folder of that moment
    // (after Application::Configure in tests and tools).
    static void Close();
    static std::string FilePath();

    // True once the value is in the file (see PreferenceStore).
    static bool SetInt(std::string_view key, int32_t value) { return Store().SetInt(key, value); }
    static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
    static bool SetString(std::string_view key, std::string_view value) {
        return Store().SetString(key, value);
    }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
    static bool DeleteAll() { return Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }

    // Writes made while a Group lives are stored together or not at all. A Group left by
    // an exception undoes its writes instead of committing them.
    class Group {
      public:
        Group() : exceptions_(std::uncaught_exceptions()) { Store().BeginGroup(); }
        ~Group() {
            if (std::uncaught_exceptions() > exceptions_)
                Store().RollbackGroup();
            else
                Store().CommitGroup();
        }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

      private:
        int exceptions_;
    };
};

}  // namespace engine
