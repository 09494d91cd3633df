#include "engine/store/preferences.h"

#include <filesystem>
#include <memory>

#include "engine/core/application.h"
#include "engine/core/statics.h"

namespace engine {
namespace {
std::unique_ptr<PreferenceStore>& Slot() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

std::string Preferences::FilePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / kFileName).string();
}

PreferenceStore& Preferences::Store() {
    // Every engine boot and shutdown closes the store, so the next use opens the file of
    // the data folder configured then.
    [[maybe_unused]] static const bool registered = [] {
        EngineStatics::OnReset([] { Preferences::Close(); });
        return true;
    }();
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<PreferenceStore>(FilePath());
    return *slot;
}

void Preferences::Close() {
    Slot().reset();
}

}  // namespace engine
