#include "engine/audio/effect_players.h"

namespace engine {

AudioSource* EffectPlayers::Query(int id) const {
    auto it = players_.find(id);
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

void EffectPlayers::Stop(int id) {
    if (AudioSource* p = Query(id)) p->Stop();
    players_.erase(id);
}

void EffectPlayers::StopAll() {
    for (const auto& [id, p] : players_)
        if (p) p->Stop();
    players_.clear();
}

void EffectPlayers::ForgetPlayer(const AudioSource* player) {
    std::erase_if(players_, [player](const auto& entry) { return entry.second.Get() == player; });
}

void EffectPlayers::ForgetFinished(std::vector<int>& finished,
                                   const std::function<void(AudioSource&)>& onFinished) {
    finished.clear();
    for (const auto& [id, p] : players_) {
        if (p && p->isPlaying()) continue;
        finished.push_back(id);
        if (p && onFinished) onFinished(*p);
    }
    for (int id : finished)
        players_.erase(id);
}

}  // namespace engine
