#pragma once
// Every clip the game ships, by resource path, with the recipe that makes it.
#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/synth.h"

namespace soundgen {

constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 22050;

struct ClipRecipe {
    std::string path;  // resource path without extension, "Sound/UI/click"
    int rate = kEffectRate;
    bool loop = false;
    std::function<Buffer(int rate, Rng& rng)> make;
};

std::vector<ClipRecipe> Catalog();

// The finished clip. Each clip is seeded from its own path, so adding or changing one
// recipe leaves every other file as it was.
Buffer Render(const ClipRecipe& recipe);

void AddWeaponSounds(std::vector<ClipRecipe>& out);
void AddEffectSounds(std::vector<ClipRecipe>& out);
void AddUiSounds(std::vector<ClipRecipe>& out);
void AddMusic(std::vector<ClipRecipe>& out);

}  // namespace soundgen
