/*
 * Fetches a list of promoted games, gets their pictures into the cache and shows one of them,
 * picked at random by weight. Fetch starts a chain of callbacks: the manifest arrives in
 * OnManifest, Verifyfile hashes the pictures already on disk, and OnLoadGif downloads the rest one
 * by one. The steps share mMoreGameData, where Completed marks the entries ready to show. Failed
 * requests are retried after a growing delay. Show and CanShow read the same list and can work
 * before the chain has ended.
 */
#include "src/moregame/orlo_more_game.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/printable.h"
#include "engine/core/random.h"
#include "engine/core/remote_settings.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "engine/crypto/async_digest.h"
#include "engine/net/http_client.h"
#include "src/moregame/orlo_more_game_view.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(OrloMoreGame)

namespace {
[[maybe_unused]] const bool kReset = [] {
    engine::EngineStatics::OnReset([] {});
    return true;
}();

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

// Creates the object on first use and keeps it across scene loads, so the fetch chain is not cut
// off by a scene change.
OrloMoreGame* OrloMoreGame::Instance() {
    if (OrloMoreGame* s = sInstance.Get()) return s;
    auto* go = engine::GameObject::Create("__orlo_moregame__");
    go->notSaved = true;
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<OrloMoreGame>();
}

void OrloMoreGame::Awake() {
    if (!sInstance) sInstance = this;
    // A host that is already set is kept; the remote setting just fills an empty one.
    if (mHost.empty())
        mHost = engine::RemoteSettings::GetString("MoreGameHost",
                                                  "https://promo.railshot.invalid/moregame/");
}

void OrloMoreGame::OnDestroy() {
    // A second instance must not clear the reference to the registered one.
    if (sInstance.Get() == this) sInstance.Reset();
}

std::string OrloMoreGame::MoreGamePath() {
    const std::string path = engine::Application::persistentDataPath() + "/OrloMoreGame/";
    std::error_code ec;
    // The error_code overload keeps a failed creation from throwing; the path is returned either
    // way.
    std::filesystem::create_directories(path, ec);
    return path;
}

// An empty result tells RequestManifest to send nothing. On mobile, channel "Store" and package
// "a.b" give the host followed by "store/a.b/moregame.json", so mHost has to end with a slash.
std::string OrloMoreGame::ManifestUrl() const {
    if (!engine::Application::isMobilePlatform())
        return mHost + "editor/com.orlosoft.moregame/moregame.json";
    const std::string channel = ED_GetChannelName ? ED_GetChannelName() : std::string("unknown");
    if (Lower(channel) == "unknown" || channel.empty()) return "";
    const std::string package = ED_GetPackageId ? ED_GetPackageId() : std::string();
    return mHost + Lower(channel) + "/" + package + "/moregame.json";
}

void OrloMoreGame::Fetch() {
    // Works once: later calls do nothing, also after a failure, because the scheduled retry calls
    // RequestManifest directly and bypasses this test.
    if (mCurrentState != MoreGameState::none) return;
    RequestManifest();
}

void OrloMoreGame::RequestManifest() {
    mCurrentState = MoreGameState::fetching;
    mMoreGameData.reset();
    const std::string url = ManifestUrl();
    if (url.empty()) return;  // unknown channel: nothing to fetch
    // The request can finish after this component is gone, so the callback goes through a Ref and
    // not through this.
    engine::Ref<OrloMoreGame> self(this);
    engine::HttpOptions options;
    options.maxBytes = engine::kHttpManifestLimit;
    engine::HttpClient::Instance().Get(url, options, [self](const engine::HttpRequest& r) {
        if (OrloMoreGame* s = self.Get()) s->OnManifest(r.Succeeded(), r.Body(), r.Error());
    });
}

void OrloMoreGame::OnManifest(bool ok, const std::string& body, const std::string& error) {
    if (!ok) {
        // Logged before ScheduleRetry doubles the value, so the message shows the delay that will
        // be used.
        engine::Log::Warning("more games: manifest failed ({}); retry in {} s", error,
                             mNextReloadTime);
        mCurrentState = MoreGameState::fetchfailed;
        ScheduleRetry(&OrloMoreGame::RequestManifest);
        return;
    }
    std::string parseError;
    auto data = ParseMoreGameData(body, parseError);
    if (!data) {
        engine::Log::Error("more games: the manifest cannot be read ({}); retry in {} s",
                           engine::Printable(parseError, 200), mNextReloadTime);
        mCurrentState = MoreGameState::fetchfailed;
        ScheduleRetry(&OrloMoreGame::RequestManifest);
        return;
    }
    const std::string cache = engine::Application::temporaryCachePath();
    // An entry with an unusable name stays in the list with an empty GifLocalPath. The later steps
    // pass it over, so it never becomes Completed and cannot be shown.
    for (auto& info : data->info) {
        if (IsSafeCacheFileName(info.gifFileName)) {
            info.GifLocalPath = (std::filesystem::path(cache) / info.gifFileName).string();
        } else {
            engine::Log::Error(
                "more games: entry \"{}\" has an unusable gifFileName \"{}\"; skipped", info.name,
                info.gifFileName);
        }
    }
    mMoreGameData = std::make_unique<OrloMoreGameData>(std::move(*data));
    mVerifyIndex = 0;
    if (!mMoreGameData->info.empty() && mMoreGameData->enable) Verifyfile();
}

// Resumable loop: it runs until a file needs hashing, hands the bytes over and returns, and the
// digest callback calls it again for the next entry. Entries passed over here stay incomplete,
// which makes OnLoadGif download them.
void OrloMoreGame::Verifyfile() {
    if (!mMoreGameData) return;
    auto& list = mMoreGameData->info;
    while (mVerifyIndex < static_cast<int>(list.size())) {
        MoreGameInfo& info = list[mVerifyIndex];
        std::error_code ec;
        const bool present =
            !info.GifLocalPath.empty() && std::filesystem::is_regular_file(info.GifLocalPath, ec);
        const auto size = present ? std::filesystem::file_size(info.GifLocalPath, ec) : 0;
        // A cached file past the download cap was not written by us: fetch it again.
        if (!present || ec || size > engine::kHttpPictureLimit) {
            ++mVerifyIndex;
            continue;
        }
        std::ifstream in(info.GifLocalPath, std::ios::binary);
        // One byte more than measured, to notice growth: for a file measured at 1000 bytes,
        // reading 1001 means it grew and is skipped. A file that shrank goes on and is left to the
        // hash.
        engine::crypto::Bytes bytes(static_cast<size_t>(size) + 1);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        if (bytes.size() > size) {  // it grew since it was measured
            ++mVerifyIndex;
            continue;
        }
        engine::Ref<OrloMoreGame> self(this);
        const int index = mVerifyIndex;
        engine::crypto::AsyncDigest::Md5(std::move(bytes), [self, index](const std::string& md5) {
            OrloMoreGame* s = self.Get();
            // The list may have been dropped or replaced while the digest ran, so the index is
            // checked again before use.
            if (!s || !s->mMoreGameData || index >= static_cast<int>(s->mMoreGameData->info.size()))
                return;
            MoreGameInfo& e = s->mMoreGameData->info[index];
            // The comparison is case-sensitive. A mismatch just leaves the entry incomplete, so
            // its picture is downloaded again.
            if (md5 == e.gifHash) e.Completed = true;
            s->mVerifyIndex = index + 1;
            s->Verifyfile();
        });
        return;
    }
    OnLoadGif();
}

void OrloMoreGame::OnLoadGif() {
    if (!mMoreGameData) return;
    auto& list = mMoreGameData->info;
    // Each call looks for the first unfinished entry from the start, so no position has to be kept
    // between calls. A failing picture is retried before those after it are tried.
    auto it = std::find_if(list.begin(), list.end(), [](const MoreGameInfo& i) {
        return !i.Completed && !i.GifLocalPath.empty();
    });
    if (it == list.end()) {
        // Reached when no entry with a usable cache path is left to download.
        mCurrentState = MoreGameState::fetchsucceed;
        return;
    }
    const int index = static_cast<int>(it - list.begin());
    engine::HttpOptions options;
    options.maxBytes = engine::kHttpPictureLimit;
    options.filePath = it->GifLocalPath;
    engine::Ref<OrloMoreGame> self(this);
    engine::HttpClient::Instance().Get(
        it->gif, options, [self, index](const engine::HttpRequest& r) {
            OrloMoreGame* s = self.Get();
            if (!s || !s->mMoreGameData || index >= static_cast<int>(s->mMoreGameData->info.size()))
                return;
            if (!r.Succeeded()) {
                engine::Log::Warning("more games: picture {} failed ({}); retry in {} s", r.Url(),
                                     r.Error(), s->mNextReloadTime);
                s->ScheduleRetry(&OrloMoreGame::OnLoadGif);
                return;
            }
            s->mMoreGameData->info[index].Completed = true;
            s->OnLoadGif();
        });
}

void OrloMoreGame::ScheduleRetry(void (OrloMoreGame::*step)()) {
    // The current delay is used and the doubled one kept for next time: 5 would be followed by 10,
    // then 20. Manifest and picture failures share the value, so they lengthen each other's waits.
    const int delay = mNextReloadTime;
    mNextReloadTime *= 2;
    Routines().Start(RetryAfter(delay, step));
}

engine::Routine OrloMoreGame::RetryAfter(int seconds, void (OrloMoreGame::*step)()) {
    co_await engine::WaitSeconds{static_cast<float>(seconds)};
    (this->*step)();
}

bool OrloMoreGame::CanShow() const {
    // One finished picture is enough; the state need not be fetchsucceed. An existing view blocks
    // a second one.
    if (!mMoreGameData || mMoreGameData->info.empty() || !mMoreGameData->enable) return false;
    if (OrloMoreGameView::LastMoreGameView()) return false;
    return std::any_of(mMoreGameData->info.begin(), mMoreGameData->info.end(),
                       [](const MoreGameInfo& i) { return i.Completed; });
}

OrloMoreGameView* OrloMoreGame::Show(const std::string& path, engine::Transform* parent) {
    if (!CanShow()) return nullptr;
    auto prefab = engine::Prefab::Load(path);
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(*prefab, parent);
    if (!go) return nullptr;
    auto* view = go->GetComponent<OrloMoreGameView>();
    if (!view) view = go->AddComponent<OrloMoreGameView>();

    const auto& list = mMoreGameData->info;
    // Priorities come from the server: summed wide, and scaled down together when the sum
    // passes the random range, so huge ones keep their shares instead of the first winning.
    int64_t sum = 0;
    for (const auto& i : list)
        if (i.Completed) sum += std::max(0, i.priority);
    // Priorities of 2,000,000,000 and 1,000,000,000 sum past INT32_MAX and give scale 2, so the
    // weights become 1,000,000,000 and 500,000,000 and their sum fits an int. Ordinary sums give
    // scale 1 and change nothing.
    const int64_t scale = sum / INT32_MAX + 1;
    auto weight = [scale](const MoreGameInfo& i) { return std::max(0, i.priority) / scale; };
    int64_t scaledSum = 0;
    for (const auto& i : list)
        if (i.Completed) scaledSum += weight(i);
    const MoreGameInfo* picked = nullptr;
    if (scaledSum > 0) {
        // The draw picks the entry whose running total first exceeds r. With weights 1 and 3, r =
        // 0 takes the first and r = 1 to 3 the second; an entry of weight 0 cannot be drawn.
        const int r = engine::Random::Range(0, static_cast<int>(scaledSum));
        int64_t running = 0;
        for (const auto& i : list) {
            if (!i.Completed) continue;
            running += weight(i);
            if (running > r) {
                picked = &i;
                break;
            }
        }
    }
    // No positive weight: the first entry whose picture is here.
    if (!picked)
        picked = &*std::find_if(list.begin(), list.end(),
                                [](const MoreGameInfo& i) { return i.Completed; });
    view->SetInformation(picked->GifLocalPath, picked->name, picked->title, picked->buttonText,
                         picked->url);
    return view;
}

void OrloMoreGame::Hide() {
    // Destroys the whole object that Show instantiated, not just the component; with no view open
    // nothing happens.
    if (OrloMoreGameView* v = OrloMoreGameView::LastMoreGameView())
        engine::Destroy(v->gameObject());
}

}  // namespace game
