#pragma once
// How well the bot plays: how far its aim lands from a head, how long it takes to turn
// to a new target and how much of the remaining aim error one frame of dragging removes.
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct BotSkill {
    std::string name;
    float aimError = 0.0f;         // spread of the aim point, fraction of the screen height
    float reactionSeconds = 0.0f;  // still, before it drags to a new target
    float aimGain = 0.3f;          // share of the aim error removed per frame, 0..1

    // careless, casual, steady, sharp: from most to least error.
    static const std::vector<BotSkill>& All();
    // None for an unknown name.
    static const BotSkill* Named(std::string_view name);
    // "careless, casual, steady, sharp", for messages.
    static std::string Names();
};

}  // namespace game
