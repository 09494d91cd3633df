/*
 * Collects the weapon, effect, UI and music recipes into one list, in that order, and renders a
 * single recipe: `make` builds the raw clip, then a loop or one-shot finish completes it.
 */
#include "tools/soundgen/catalog.h"

#include <cstdint>

namespace soundgen {

std::vector<ClipRecipe> Catalog() {
    std::vector<ClipRecipe> all;
    AddWeaponSounds(all);
    AddEffectSounds(all);
    AddUiSounds(all);
    AddMusic(all);
    return all;
}

Buffer Render(const ClipRecipe& recipe) {
    uint64_t seed = 1469598103934665603ull;  // FNV-1a of the path
    for (unsigned char c : recipe.path)
        seed = (seed ^ c) * 1099511628211ull;
    Rng rng(seed);
    Buffer b = recipe.make(recipe.rate, rng);
    if (recipe.loop)
        FinishLoop(b);
    else
        Finish(b, recipe.rate);
    return b;
}

}  // namespace soundgen
