/*
 * Pairs the text names used in model sources with the colour constants of the palette namespace,
 * so that a colour can be looked up by string at run time. One constant array holds the pairs;
 * Palette() lends out the whole array for reading and FindColour() searches it for a single name.
 * The two halves are joined by hand: a constant added to the header stays unknown to both
 * functions until it has a line in the array here.
 */
#include "tools/modelkit/palette.h"

#include <array>

namespace modelkit {

namespace {
using namespace palette;
// Length and element type are deduced from the list, so a new colour needs just one more line, but
// each element must be spelled PaletteEntry for the deduction to work.
constexpr std::array kEntries = {
    PaletteEntry{"olive", kOlive},
    PaletteEntry{"khaki", kKhaki},
    PaletteEntry{"pilot_blue_grey", kPilotBlueGrey},
    PaletteEntry{"skin_light", kSkinLight},
    PaletteEntry{"skin_mid", kSkinMid},
    PaletteEntry{"skin_dark", kSkinDark},
    PaletteEntry{"boss_red", kBossRed},
    PaletteEntry{"boss_gold", kBossGold},
    PaletteEntry{"navy", kNavy},
    PaletteEntry{"gloves", kGloves},
    PaletteEntry{"wood", kWood},
    PaletteEntry{"sandbags", kSandbags},
    PaletteEntry{"concrete", kConcrete},
    PaletteEntry{"metal", kMetal},
    PaletteEntry{"barrel_red", kBarrelRed},
    PaletteEntry{"barrel_yellow", kBarrelYellow},
    PaletteEntry{"grass", kGrass},
    PaletteEntry{"path", kPath},
    PaletteEntry{"sky_fields_top", kSkyFieldsTop},
    PaletteEntry{"sky_fields_horizon", kSkyFieldsHorizon},
    PaletteEntry{"sand", kSand},
    PaletteEntry{"rock", kRock},
    PaletteEntry{"sky_desert_top", kSkyDesertTop},
    PaletteEntry{"sky_desert_horizon", kSkyDesertHorizon},
    PaletteEntry{"snow", kSnow},
    PaletteEntry{"ice", kIce},
    PaletteEntry{"pine", kPine},
    PaletteEntry{"sky_snow_top", kSkySnowTop},
    PaletteEntry{"sky_snow_horizon", kSkySnowHorizon},
    PaletteEntry{"cloud", kCloud},
    PaletteEntry{"sea", kSea},
    PaletteEntry{"sky_air_top", kSkyAirTop},
    PaletteEntry{"sky_air_horizon", kSkyAirHorizon},
    PaletteEntry{"leaf", kLeaf},
    PaletteEntry{"bark", kBark},
    PaletteEntry{"hedge", kHedge},
    PaletteEntry{"hill_green", kHillGreen},
    PaletteEntry{"dry_leaf", kDryLeaf},
    PaletteEntry{"dry_bark", kDryBark},
    PaletteEntry{"adobe", kAdobe},
    PaletteEntry{"dune", kDune},
    PaletteEntry{"snow_track", kSnowTrack},
    PaletteEntry{"dark_bark", kDarkBark},
    PaletteEntry{"snow_bank", kSnowBank},
    PaletteEntry{"snow_hill", kSnowHill},
    PaletteEntry{"cloud_shade", kCloudShade},
    PaletteEntry{"island", kIsland},
    PaletteEntry{"plaster", kPlaster},
    PaletteEntry{"roof_tile", kRoofTile},
    PaletteEntry{"stone", kStone},
    PaletteEntry{"mud_roof", kMudRoof},
    PaletteEntry{"logs", kLogs},
    PaletteEntry{"slate", kSlate},
    PaletteEntry{"muzzle_flash", kMuzzleFlash},
    PaletteEntry{"tracer", kTracer},
    PaletteEntry{"fire", kFire},
    PaletteEntry{"ice_effect", kIceEffect},
    PaletteEntry{"lightning", kLightning},
    PaletteEntry{"gold", kGold},
};
}  // namespace

// The span points at an array with static lifetime, so callers may keep it.
std::span<const PaletteEntry> Palette() {
    return kEntries;
}

// The match is exact, including case: "navy" is found, "Navy" gives nullopt, and the caller
// decides on a substitute.
std::optional<Colour> FindColour(std::string_view name) {
    for (const PaletteEntry& e : kEntries)
        if (e.name == name) return e.colour;
    return std::nullopt;
}

}  // namespace modelkit
