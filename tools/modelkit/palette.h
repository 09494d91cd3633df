// The game's one colour table. Every model-making tool takes its colours from here, by
// constant in code or by name in model sources, so separately made content matches.
// Values are the sRGB hex codes the look-and-feel page lists; the .glb writer stores vertex
// colours in glTF's linear space.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace modelkit {

struct Colour {
    float r = 1, g = 1, b = 1;
};

constexpr Colour Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

struct PaletteEntry {
    std::string_view name;
    Colour colour;
};

namespace palette {
// Enemies.
inline constexpr Colour kOlive = Hex(0x5B6B3A);
inline constexpr Colour kKhaki = Hex(0xA69363);
inline constexpr Colour kPilotBlueGrey = Hex(0x4A5A6E);
inline constexpr Colour kSkinLight = Hex(0xE0B48C);
inline constexpr Colour kSkinMid = Hex(0xB07D56);
inline constexpr Colour kSkinDark = Hex(0x6E4A32);
inline constexpr Colour kBossRed = Hex(0x8E2323);
inline constexpr Colour kBossGold = Hex(0xE8B730);
// Player's hands and sleeves.
inline constexpr Colour kNavy = Hex(0x2C3E66);
inline constexpr Colour kGloves = Hex(0x2A2A2A);
// Cover.
inline constexpr Colour kWood = Hex(0x9C6B3C);
inline constexpr Colour kSandbags = Hex(0xBFA77A);
inline constexpr Colour kConcrete = Hex(0x9A9A96);
inline constexpr Colour kMetal = Hex(0x6F767D);
inline constexpr Colour kBarrelRed = Hex(0xC8322B);
inline constexpr Colour kBarrelYellow = Hex(0xF2C230);
// Map styles.
inline constexpr Colour kGrass = Hex(0x6FA24A);
inline constexpr Colour kPath = Hex(0xB8A27A);
inline constexpr Colour kSkyFieldsTop = Hex(0x3A6BC7);
inline constexpr Colour kSkyFieldsHorizon = Hex(0xBCD4EC);
inline constexpr Colour kSand = Hex(0xE2C58E);
inline constexpr Colour kRock = Hex(0xB2845A);
inline constexpr Colour kSkyDesertTop = Hex(0x4D8ED8);
inline constexpr Colour kSkyDesertHorizon = Hex(0xF3DDB4);
inline constexpr Colour kSnow = Hex(0xEEF3F7);
inline constexpr Colour kIce = Hex(0xA9CBE0);
inline constexpr Colour kPine = Hex(0x2F5A46);
inline constexpr Colour kSkySnowTop = Hex(0x8AA7C4);
inline constexpr Colour kSkySnowHorizon = Hex(0xE6EEF5);
inline constexpr Colour kCloud = Hex(0xF4F6FA);
inline constexpr Colour kSea = Hex(0x2E6A8E);
inline constexpr Colour kSkyAirTop = Hex(0x2F7BE0);
inline constexpr Colour kSkyAirHorizon = Hex(0xCFE6FB);
// Map scenery by style: green land, desert, snow and the sky.
inline constexpr Colour kLeaf = Hex(0x3E7A2E);
inline constexpr Colour kBark = Hex(0x5B4127);
inline constexpr Colour kHedge = Hex(0x355F26);
inline constexpr Colour kHillGreen = Hex(0x7C9A7A);
inline constexpr Colour kDryLeaf = Hex(0x7E8A3A);
inline constexpr Colour kDryBark = Hex(0x7A5A3A);
inline constexpr Colour kAdobe = Hex(0xC4915A);
inline constexpr Colour kDune = Hex(0xC89E62);
inline constexpr Colour kSnowTrack = Hex(0x7D8896);
inline constexpr Colour kDarkBark = Hex(0x4A3A2E);
inline constexpr Colour kSnowBank = Hex(0xDDE7EF);
inline constexpr Colour kSnowHill = Hex(0x9EAFC2);
inline constexpr Colour kCloudShade = Hex(0xC9D3DC);
inline constexpr Colour kIsland = Hex(0x5C7F62);
inline constexpr Colour kPlaster = Hex(0xD8CCB2);
inline constexpr Colour kRoofTile = Hex(0x9A3E2F);
inline constexpr Colour kStone = Hex(0x8B8A82);
inline constexpr Colour kMudRoof = Hex(0xA77B4E);
inline constexpr Colour kLogs = Hex(0x6B4A2F);
inline constexpr Colour kSlate = Hex(0x737C86);
// Effects.
inline constexpr Colour kMuzzleFlash = Hex(0xFFD35A);
inline constexpr Colour kTracer = Hex(0xFFE9A0);
inline constexpr Colour kFire = Hex(0xFF7A1A);
inline constexpr Colour kIceEffect = Hex(0x8FE3FF);
inline constexpr Colour kLightning = Hex(0xB9A6FF);
inline constexpr Colour kGold = Hex(0xF5C542);
}  // namespace palette

// Every entry by the name model sources use.
std::span<const PaletteEntry> Palette();
std::optional<Colour> FindColour(std::string_view name);

}  // namespace modelkit
