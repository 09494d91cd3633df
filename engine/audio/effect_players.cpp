/*
 * Keeps pairs of id and player in a vector sorted by id, so lookups are binary searches. Put binds
 * an id, and ForgetFinished is the clean-up pass that removes ids whose player has stopped. A
 * player can be gone while its id is still listed, so the Ref is checked before use.
 */
#include "engine/audio/effect_players.h"

#include <algorithm>

namespace engine {

namespace {
bool IdBelow(const std::pair<int, Ref<AudioSource>>& e, int id) {
    return e.first < id;
}
}  // namespace

std::vector<EffectPlayers::Entry>::iterator EffectPlayers::Find(int id) {
    auto it = std::lower_bound(players_.begin(), players_.end(), id, IdBelow);
    return it != players_.end() && it->first == id ? it : players_.end();
}

std::vector<EffectPlayers::Entry>::const_iterator EffectPlayers::Find(int id) const {
    auto it = std::lower_bound(players_.begin(), players_.end(), id, IdBelow);
    return it != players_.end() && it->first == id ? it : players_.end();
}

// Inserting at the lower bound keeps the order the searches rely on; an id already listed is
// rebound, so ids stay unique.
void EffectPlayers::Put(int id, AudioSource* player) {
    auto it = std::lower_bound(players_.begin(), players_.end(), id, IdBelow);
    if (it != players_.end() && it->first == id)
        it->second.Reset(player);
    else
        players_.insert(it, Entry{id, Ref<AudioSource>(player)});
}

AudioSource* EffectPlayers::Query(int id) const {
    auto it = Find(id);
    return it == players_.end() ? nullptr : it->second.Get();
}

float EffectPlayers::Time(int id) const {
    AudioSource* p = Query(id);
    return p ? p->time() : 0.0f;
}

bool EffectPlayers::IsPlaying(int id) const {
    AudioSource* p = Query(id);
    return p && p->isPlaying();
}

// The id is looked up again after the player stops, because code run by that stop may change
// players_ and invalidate the first iterator.
void EffectPlayers::Stop(int id) {
    auto it = Find(id);
    if (it == players_.end()) return;
    if (AudioSource* p = it->second.Get()) p->Stop();
    if (auto again = Find(id); again != players_.end()) players_.erase(again);  // hooks ran
}

void EffectPlayers::StopAll() {
    for (const auto& [id, p] : players_)
        if (p) p->Stop();
    players_.clear();
}

void EffectPlayers::ForgetPlayer(const AudioSource* player) {
    std::erase_if(players_, [player](const auto& entry) { return entry.second.Get() == player; });
}

// The finished ids come out in rising order because players_ is sorted, which binary_search needs.
// onFinished runs during the walk, so it must not add or remove ids. Erasing goes by recorded id,
// so a player restarted in the callback still loses its old id.
void EffectPlayers::ForgetFinished(std::vector<int>& finished,
                                   const std::function<void(AudioSource&)>& onFinished) {
    finished.clear();
    for (const auto& [id, p] : players_) {
        if (p && p->isPlaying()) continue;
        finished.push_back(id);
        if (p && onFinished) onFinished(*p);
    }
    std::erase_if(players_, [&finished](const Entry& e) {
        return std::binary_search(finished.begin(), finished.end(), e.first);
    });
}

}  // namespace engine
