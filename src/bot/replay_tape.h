#pragma once
// A recorded bot run: what determines it (seed, the chapter it started at, the chapters
// asked for) and its input, and the state hash at every stop it passed, to check a
// playback against. Text, one item a line:
//   railshot-replay 1
//   seed 7 / chapter 1 / chapters 3 / seconds 0 / skill sharp
//   t <frame> d|m|u <x> <y>          a touch
//   k <frame> d|u <key>              a key
//   n <chapter> <node> <frame> <hash> a stop passed (node -1: where a timed run ended)
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/bot/bot_hands.h"
#include "src/bot/chapter_watch.h"

namespace game {

struct ReplayTape {
    uint64_t seed = 1;
    int chapter = 1;
    int chapters = 1;
    float seconds = 0.0f;  // positive: the run stopped after this long
    std::string skill;
    std::vector<TouchEvent> touches;
    std::vector<NodeHash> nodes;

    // An empty error when written.
    std::string Save(const std::string& file) const;
    // None with `error` naming the file and the line when it cannot be read.
    static std::optional<ReplayTape> Load(const std::string& file, std::string& error);
    // The first recorded stop the played ones differ at, as a message; empty when they
    // agree (a playback that passed fewer stops differs at the first one missing).
    std::string FirstDifference(const std::vector<NodeHash>& played) const;
};

}  // namespace game
