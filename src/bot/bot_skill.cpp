/*
 * Holds the fixed table of skills, built on first use and never changed after, so the pointers
 * that Named returns stay valid; the lookup needs the exact name, case included.
 */
#include "src/bot/bot_skill.h"

namespace game {

const std::vector<BotSkill>& BotSkill::All() {
    static const std::vector<BotSkill> skills = {
        {"careless", 0.09f, 0.70f, 0.04f},
        {"casual", 0.045f, 0.40f, 0.07f},
        {"steady", 0.02f, 0.22f, 0.10f},
        {"sharp", 0.006f, 0.08f, 0.14f},
    };
    return skills;
}

const BotSkill* BotSkill::Named(std::string_view name) {
    for (const BotSkill& s : All())
        if (s.name == name) return &s;
    return nullptr;
}

std::string BotSkill::Names() {
    std::string out;
    for (const BotSkill& s : All())
        out += (out.empty() ? "" : ", ") + s.name;
    return out;
}

}  // namespace game
