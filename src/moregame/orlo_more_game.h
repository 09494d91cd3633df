#pragma once
// Cross-promotion: fetches a manifest of promoted games, caches each game's animated
// GIF and shows one of them, picked by weight, in a small view. Network failures and
// manifests that cannot be read are retried after 8, 16, 32 ... seconds (one delay for
// manifest and pictures, never reset).
#include <memory>
#include <string>

#include "engine/core/callbacks.h"
#include "engine/core/game_object.h"
#include "src/moregame/more_game_data.h"

namespace game {

class OrloMoreGameView;

class OrloMoreGame : public engine::Behaviour {
    RAILSHOT_COMPONENT(OrloMoreGame, engine::Behaviour)
  public:
    // The service, made on first use on "__orlo_moregame__" (not saved, survives scenes).
    static OrloMoreGame* Instance();

    void Fetch();
    bool CanShow() const;
    OrloMoreGameView* Show(const std::string& path, engine::Transform* parent);
    OrloMoreGameView* Show(engine::Transform* parent) {
        return Show("Prefabs/MoreGameTemplate", parent);
    }
    void Hide();
    // Persistent data folder + "/OrloMoreGame/", made when missing.
    static std::string MoreGamePath();
    // The manifest's address for the current platform; empty when the channel is unknown.
    std::string ManifestUrl() const;

    MoreGameState mCurrentState = MoreGameState::none;
    std::unique_ptr<OrloMoreGameData> mMoreGameData;
    int mVerifyIndex = 0;
    int mNextReloadTime = 8;
    // Deployment setting: the content server's base, ending in "/moregame/".
    std::string mHost;
    std::string mSystemLanguage;

    // Wired by start-up: the platform's channel name and package id (phone builds) and
    // the web build's click handler.
    ED_0Param_Return<std::string> ED_GetChannelName;
    ED_0Param_Return<std::string> ED_GetPackageId;
    ED_1Param<std::string> ED_OnMiniMoreGameClick;

    void Awake() override;
    void OnDestroy() override;

  private:
    void RequestManifest();
    void OnManifest(bool ok, const std::string& body, const std::string& error);
    void Verifyfile();
    void OnLoadGif();
    void ScheduleRetry(void (OrloMoreGame::*step)());
    engine::Routine RetryAfter(int seconds, void (OrloMoreGame::*step)());

    static inline engine::Ref<OrloMoreGame> sInstance;
};

}  // namespace game
