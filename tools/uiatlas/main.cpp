// uiatlas: procedural UI sprites packed into two atlases.
//   uiatlas           writes assets/UI/{Game,Weapon}.atlas and {Game,Weapon}Atlas.png
//   uiatlas --check   exits 1 when the committed files differ from what it would write
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace fs = std::filesystem;

namespace {

// Straight alpha: the colour is not multiplied by a. The defaults make a new picture fully
// transparent.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Pixels are stored row by row from the top, so y grows downwards in the shapes too. x and y stay
// 0 until Pack places the picture.
struct Picture {
    std::string name;
    int w = 0, h = 0;
    std::vector<Rgba> px;
    int border = 0;    // nine-slice border on every side, pixels
    int x = 0, y = 0;  // placed at, from the top-left of the atlas
    Picture(std::string n, int width, int height, int b = 0)
        : name(std::move(n)),
          w(width),
          h(height),
          px(static_cast<size_t>(width * height)),
          border(b) {}
    // Coverage-blended fill of a shape given by a signed distance (negative inside).
    void Fill(const std::function<float(float, float)>& sdf, Rgba c) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Samples the distance at the pixel's centre, hence the half-pixel offset.
                const float d = sdf(i + 0.5f, j + 0.5f);
                // Turns distance into coverage over a band one pixel wide, which smooths the
                // outline: -0.5 or less is fully covered, 0 is half covered and 0.5 or more is not
                // covered. The colour's alpha then scales it.
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * c.a;
                if (cover <= 0) continue;
                Rgba& p = px[static_cast<size_t>(j * w + i)];
                // Standard "over" blending. Dividing by the new alpha keeps the stored colour
                // straight: half coverage on a clear pixel gives alpha 0.5 with the full colour,
                // so edges get no dark fringe. Half-covered white on opaque black gives alpha 1
                // and grey 0.5.
                const float a = cover + p.a * (1 - cover);
                if (a <= 0) continue;
                p.r = (c.r * cover + p.r * p.a * (1 - cover)) / a;
                p.g = (c.g * cover + p.g * p.a * (1 - cover)) / a;
                p.b = (c.b * cover + p.b * p.a * (1 - cover)) / a;
                p.a = a;
            }
    }
};

// hw and hh are half sizes that include the rounded corners, so r should not exceed either. The
// square root handles points beyond a corner, the min term points inside. With hw 10, hh 5 and r 2
// the centre gives 0 - 3 - 2 = -5, the distance to the nearest edge.
float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// FNV-1a in 32 bits. Unlike std::hash, its result does not depend on the library, so a key gets
// the same colour everywhere and --check can compare bytes. Reading unsigned chars keeps non-ASCII
// keys independent of the sign of char.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// HSV to RGB, with the hash reduced to a hue in degrees. For h = 120 and the defaults, c is 0.585,
// x is 0 and m is 0.315, giving the green (0.315, 0.9, 0.315).
Rgba Hue(uint32_t h, float s = 0.65f, float v = 0.9f) {
    const float hue = static_cast<float>(h % 360) / 60.0f;
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (hue < 1)
        r = c, g = x;
    else if (hue < 2)
        r = x, g = c;
    else if (hue < 3)
        g = c, b = x;
    else if (hue < 4)
        g = x, b = c;
    else if (hue < 5)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m, 1};
}
// Takes the weighted brightness and dims it to 60%, so pure white becomes 0.6 grey. Alpha is kept.
Rgba Grey(Rgba c) {
    const float l = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    return {l * 0.6f, l * 0.6f, l * 0.6f, c.a};
}
// A k above 1 brightens, as the pan's highlight does with 1.15. Channels may then pass 1, and Pack
// clamps them.
Rgba Dark(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Declared here because DrawWeaponAt uses both before their definitions further down.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r);
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);

// The weapon families a silhouette is drawn for; a key not listed reads as a rifle.
enum class Gun {
    Pistol,
    Rifle,
    Smg,
    Shotgun,
    Sniper,
    Lmg,
    Minigun,
    Rocket,
    Grenade,
    Bow,
    Pan,
    Axe
};

// The match is exact and case-sensitive. Keys such as "m4a1", "scarh" and "enemy_ak" are not in
// the list and take the Rifle default.
Gun GunOf(const std::string& key) {
    static const std::vector<std::pair<std::string, Gun>> kinds = {
        {"m1911", Gun::Pistol}, {"uzi", Gun::Smg},      {"spas12", Gun::Shotgun},
        {"aa12", Gun::Shotgun}, {"awm", Gun::Sniper},   {"barrett", Gun::Sniper},
        {"m249", Gun::Lmg},     {"browning", Gun::Lmg}, {"minigun", Gun::Minigun},
        {"rpg7", Gun::Rocket},  {"m79", Gun::Grenade},  {"crossbow", Gun::Bow},
        {"pan", Gun::Pan},      {"tomahawk", Gun::Axe}};
    for (const auto& [k, g] : kinds)
        if (k == key) return g;
    return Gun::Rifle;
}

// A side view of the weapon, muzzle to the right, designed in a 256x112 box. `body` is
// the main colour; darker parts are shades of it.
void DrawWeaponAt(Picture& p, const std::string& key, Rgba body, float s, float ox, float oy);

// Fitted by the drawn shape's own bounds, so a pistol fills its picture as a rifle does.
void DrawWeapon(Picture& p, const std::string& key, Rgba body) {
    // A trial drawing at scale 1 in opaque white measures the silhouette. Parts that fall outside
    // the 256x112 box are clipped and do not count towards the bounds.
    Picture probe("probe", 256, 112);
    DrawWeaponAt(probe, key, {1, 1, 1, 1}, 1, 0, 0);
    // Bounds start inverted, so they stay that way if no pixel passes the alpha test. The test
    // also leaves out the faintest edge pixels.
    int x0 = probe.w, y0 = probe.h, x1 = 0, y1 = 0;
    for (int j = 0; j < probe.h; ++j)
        for (int i = 0; i < probe.w; ++i)
            if (probe.px[static_cast<size_t>(j * probe.w + i)].a > 0.05f) {
                // Left and top are inclusive; right and bottom are one past the last pixel, so
                // differences are true sizes.
                x0 = std::min(x0, i), y0 = std::min(y0, j);
                x1 = std::max(x1, i + 1), y1 = std::max(y1, j + 1);
            }
    // Falls back to the whole box for an empty drawing, which also prevents a division by zero or
    // a negative scale below.
    if (x1 <= x0) x0 = 0, y0 = 0, x1 = probe.w, y1 = probe.h;
    const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
    // The smaller ratio wins, so the shape fits both ways with a margin. A 200x100 silhouette in a
    // 128x128 icon gets min(0.589, 1.152) = 0.589 and ends up about 118 pixels wide.
    const float s = std::min(W * 0.92f / (x1 - x0), H * 0.9f / (y1 - y0));
    // The offset moves the centre of the measured bounds to the centre of the picture. For bounds
    // from 20 to 220 at scale 0.589 in a 128 wide picture, ox is 64 - 0.589 * 120, about -6.7.
    DrawWeaponAt(p, key, body, s, W / 2 - s * (x0 + x1) / 2, H / 2 - s * (y0 + y1) / 2);
}

void DrawWeaponAt(Picture& p, const std::string& key, Rgba body, float s, float ox, float oy) {
    const auto fill = [&](const std::function<float(float, float)>& sdf, Rgba c) {
        // Maps a picture pixel back into the design box, then multiplies the distance by s to
        // return it to picture pixels. Without that factor the smooth edge would widen or narrow
        // with the scale: at s = 0.5, two design units are one pixel.
        p.Fill([&](float x, float y) { return sdf((x - ox) / s, (y - oy) / s) * s; }, c);
    };
    // Takes a centre and half sizes, so box(132, 38, 62, 12, ...) covers 70 to 194 across and 26
    // to 50 down.
    const auto box = [&](float cx, float cy, float hw, float hh, float r, Rgba c) {
        fill([=](float x, float y) { return RoundRect(x, y, cx, cy, hw, hh, r); }, c);
    };
    const auto bar = [&](float ax, float ay, float bx, float by, float r, Rgba c) {
        fill([=](float x, float y) { return Segment(x, y, ax, ay, bx, by, r); }, c);
    };
    const auto tri = [&](float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
        fill([=](float x, float y) { return Triangle(x, y, ax, ay, bx, by, cx, cy); }, c);
    };
    // Keeps the lower half of a ring 5 units thick: with y growing downwards, cy - y is positive
    // above the centre and cuts that half off.
    const auto guard = [&](float cx, float cy, float r, Rgba c) {
        fill([=](float x,
                 float y) { return std::max(std::fabs(Circle(x, y, cx, cy, r)) - 2.5f, cy - y); },
             c);
    };
    const Rgba dark = Dark(body, 0.62f), mid = Dark(body, 0.8f), wood = Dark(body, 0.7f);
    const bool heavy = key == "barrett" || key == "browning" || key == "aa12" || key == "scarh";
    // Within each case, later shapes are painted over earlier ones, so reordering the calls
    // changes which part is in front.
    switch (GunOf(key)) {
        case Gun::Pistol:
            box(132, 38, 62, 12, 3, body);  // slide
            box(186, 32, 4, 4, 1, dark);    // front sight
            box(124, 54, 52, 6, 2, mid);    // frame
            bar(96, 58, 82, 98, 13, body);  // grip
            guard(124, 58, 13, dark);       // trigger guard
            box(82, 30, 6, 5, 1, dark);     // hammer
            break;
        case Gun::Smg:
            box(124, 44, 48, 15, 3, body);    // receiver
            box(186, 42, 18, 5, 2, dark);     // barrel
            bar(112, 58, 104, 104, 10, mid);  // magazine in the grip
            guard(136, 60, 11, dark);
            bar(76, 36, 40, 40, 4, dark);  // folded stock
            bar(40, 40, 40, 58, 4, dark);
            break;
        case Gun::Shotgun:
            box(174, 38, 66, 6, 2, dark);             // barrel
            box(164, 54, 34, heavy ? 9 : 7, 3, mid);  // pump or drum
            box(98, 44, 34, 14, 3, body);             // receiver
            tri(18, 40, 66, 38, 66, 60, wood);        // stock
            box(30, 54, 14, 14, 4, wood);
            bar(82, 58, 74, 88, 8, wood);              // grip
            if (heavy) box(112, 72, 16, 16, 4, dark);  // box magazine
            break;
        case Gun::Sniper:
            box(200, 44, 52, heavy ? 5 : 3.5f, 1.5f, dark);  // long barrel
            if (heavy) box(246, 44, 8, 8, 2, dark);          // muzzle brake
            box(126, 46, 48, 11, 3, body);                   // receiver
            box(118, 24, 34, 6, 3, dark);                    // scope
            box(86, 24, 6, 10, 2, dark);
            box(152, 24, 7, 11, 2, dark);
            bar(110, 30, 110, 38, 3, dark);
            tri(16, 42, 80, 38, 80, 58, wood);  // stock
            box(30, 60, 16, 14, 5, wood);
            bar(94, 58, 88, 86, 7, wood);  // grip
            if (heavy) {
                bar(190, 52, 176, 84, 3, dark);  // bipod
                bar(190, 52, 204, 84, 3, dark);
                box(140, 66, 10, 12, 2, mid);
            }
            break;
        case Gun::Lmg:
            box(206, 42, 46, heavy ? 6 : 5, 2, dark);  // heavy barrel
            box(132, 42, 50, 16, 4, body);             // receiver
            box(126, 22, 40, 5, 2, mid);               // feed cover
            box(130, 74, 22, 17, 4, mid);              // ammo box
            // Of the two Lmg keys, "browning" takes this branch and is drawn with a tripod and no
            // stock; "m249" takes the other.
            if (heavy) {
                bar(120, 58, 84, 104, 4, dark);  // tripod
                bar(120, 58, 156, 104, 4, dark);
                bar(60, 38, 82, 38, 6, dark);  // spade grips
                bar(56, 30, 56, 50, 5, dark);
            } else {
                tri(22, 38, 84, 34, 84, 58, wood);  // stock
                box(34, 52, 14, 12, 4, wood);
                bar(96, 58, 90, 86, 7, wood);    // grip
                bar(222, 48, 208, 82, 3, dark);  // bipod
                bar(222, 48, 236, 82, 3, dark);
            }
            break;
        case Gun::Minigun:
            // Three parallel bars at different heights stand for the barrels; the two boxes that
            // follow are painted across them as clamps.
            for (float y : {32.0f, 44.0f, 56.0f})
                bar(120, y, 244, y, 5, dark);  // barrel cluster
            box(236, 44, 5, 18, 2, mid);
            box(172, 44, 5, 18, 2, mid);
            box(90, 44, 42, 22, 8, body);   // motor housing
            bar(66, 20, 112, 20, 5, dark);  // carry handle
            bar(70, 20, 70, 26, 4, dark);
            bar(108, 20, 108, 26, 4, dark);
            box(86, 82, 18, 14, 4, mid);   // ammo feed
            bar(48, 54, 38, 90, 8, dark);  // rear grip
            break;
        case Gun::Rocket:
            box(112, 46, 96, 8, 3, mid);   // tube
            box(22, 46, 10, 11, 3, dark);  // exhaust flare
            fill(
                [](float x, float y) {
                    // The min joins the round body of the warhead to its pointed tip, so both are
                    // filled as one shape.
                    return std::min(Circle(x, y, 214, 46, 17),
                                    Triangle(x, y, 226, 32, 226, 60, 252, 46));
                },
                body);  // warhead
            box(190, 46, 10, 7, 2, dark);
            bar(104, 54, 98, 84, 7, dark);  // grips
            bar(148, 54, 142, 80, 6, dark);
            box(120, 32, 12, 6, 2, dark);  // sight
            break;
        case Gun::Grenade:
            box(176, 42, 52, 13, 4, body);  // fat barrel
            box(228, 42, 3, 15, 1, dark);
            box(112, 46, 20, 12, 3, dark);      // breech
            tri(16, 42, 96, 38, 96, 60, wood);  // stock
            box(30, 58, 18, 14, 5, wood);
            guard(112, 58, 11, dark);
            box(152, 26, 10, 4, 1, dark);  // leaf sight
            break;
        case Gun::Bow:
            box(120, 56, 96, 6, 2, wood);  // stock
            tri(22, 54, 60, 52, 42, 78, wood);
            fill(
                [](float x, float y) {
                    // A ring of radius 50 and thickness 10 centred to the right, cut off beyond x
                    // = 218. What remains is the left arc, starting at about x = 195.
                    return std::max(std::fabs(Circle(x, y, 250, 56, 50)) - 5, x - 218);
                },
                body);                          // limbs
            bar(208, 18, 156, 56, 1.5f, dark);  // string
            bar(208, 94, 156, 56, 1.5f, dark);
            bar(150, 48, 244, 48, 2.5f, dark);  // bolt
            tri(244, 42, 244, 54, 254, 48, dark);
            bar(110, 62, 104, 88, 6, dark);  // grip
            break;
        case Gun::Pan:
            bar(20, 58, 128, 58, 8, wood);  // handle
            fill([](float x, float y) { return Circle(x, y, 182, 58, 46); }, dark);
            // Smaller than the dark disc below it by 8 units, which stay visible as the rim.
            fill([](float x, float y) { return Circle(x, y, 182, 58, 38); }, body);
            fill([](float x, float y) { return Circle(x, y, 168, 46, 10); }, Dark(body, 1.15f));
            break;
        case Gun::Axe:
            bar(24, 92, 224, 40, 6, wood);  // haft
            fill(
                [](float x, float y) {
                    // A convex quad as the largest distance outside its edges, clockwise.
                    const float q[4][2] = {{178, 46}, {206, 39}, {216, 90}, {172, 96}};
                    float d = -1e9f;
                    for (int i = 0; i < 4; ++i) {
                        const float* a = q[i];
                        const float* b = q[(i + 1) % 4];
                        const float ex = b[0] - a[0], ey = b[1] - a[1];
                        // Signed distance to the line through one edge, negative on the inner side
                        // as long as the corners run clockwise on screen. The largest of the four
                        // is negative only when the point is inside every edge.
                        d = std::max(d, ((x - a[0]) * ey - (y - a[1]) * ex) / std::hypot(ex, ey));
                    }
                    // Joins the quad with the part of a circle below y = 84, which rounds off the
                    // cutting edge.
                    return std::min(d, std::max(Circle(x, y, 194, 86, 23), 84 - y));
                },
                body);                             // blade
            tri(188, 46, 204, 41, 200, 12, dark);  // back spike
            break;
        case Gun::Rifle:
            box(214, 42, 40, 4, 1.5f, dark);  // barrel
            box(176, 44, 28, 9, 3, mid);      // handguard
            box(120, 44, 36, 13, 3, body);    // receiver
            box(120, 26, 16, 5, 2, dark);     // sight rail
            // Two angled bars give this key a bent magazine; the other rifles get a single
            // straight one.
            if (key == "enemy_ak") {
                bar(132, 56, 142, 76, 8, mid);  // curved magazine
                bar(142, 76, 156, 92, 8, mid);
            } else {
                bar(132, 56, 138, 90, 9, mid);  // magazine
            }
            bar(92, 56, 84, 86, 7, dark);       // grip
            tri(18, 38, 86, 36, 86, 58, wood);  // stock
            box(30, 52, 14, 14, 4, wood);
            break;
    }
}

// A head with a hat shape that depends on the key.
void DrawSkin(Picture& p, const std::string& key, Rgba hat, bool off) {
    // The hash remainder picks one of three hats, so a key keeps its hat from run to run and the
    // normal and "_off" icons share it.
    const uint32_t h = Hash(key);
    const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
    Rgba skin{0.96f, 0.8f, 0.66f, 1};
    // Both colours are greyed before anything is drawn, since each shape is filled straight from
    // them.
    if (off) skin = Grey(skin), hat = Grey(hat);
    // The head goes first so that the hat covers its top. Sizes are fractions of the picture,
    // while the corner radii below are in pixels.
    p.Fill([&](float x, float y) { return Circle(x, y, W / 2, H * 0.62f, W * 0.26f); }, skin);
    switch (h % 3) {
        case 0:  // brimmed
            p.Fill(
                [&](float x, float y) {
                    return RoundRect(x, y, W / 2, H * 0.4f, W * 0.4f, H * 0.05f, 4);
                },
                hat);
            p.Fill(
                [&](float x, float y) {
                    return RoundRect(x, y, W / 2, H * 0.28f, W * 0.22f, H * 0.12f, 8);
                },
                hat);
            break;
        case 1:  // dome
            p.Fill(
                [&](float x, float y) {
                    // A circle cut flat at 47% of the height, leaving its upper part.
                    return std::max(Circle(x, y, W / 2, H * 0.5f, W * 0.3f), y - H * 0.47f);
                },
                hat);
            break;
        default:  // crown points
            // Points are centred at 32%, 50% and 68% of the width. The band drawn afterwards
            // overlaps their lower ends.
            for (int k = 0; k < 3; ++k)
                p.Fill(
                    [&](float x, float y) {
                        return Circle(x, y, W * (0.32f + 0.18f * k), H * 0.3f, W * 0.07f);
                    },
                    hat);
            p.Fill(
                [&](float x, float y) {
                    return RoundRect(x, y, W / 2, H * 0.4f, W * 0.26f, H * 0.06f, 3);
                },
                hat);
    }
    // Adds a small dark badge at the lower right, on top of the greyed head and hat.
    if (off)
        p.Fill(
            [&](float x, float y) {
                return RoundRect(x, y, W * 0.78f, H * 0.8f, W * 0.1f, H * 0.08f, 3);
            },
            {0.2f, 0.2f, 0.2f, 1});
}

// Rows end with %-% and fields with %^%, and the first field is the key: "uzi%^%5%-%awm%^%7" gives
// "uzi" and "awm". A file that cannot be opened reads as empty text and gives no keys, which main
// treats as an error.
std::vector<std::string> TableKeys(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find("%-%", start);
        // The last row may lack its separator; it then runs to the end of the text.
        if (end == std::string::npos) end = s.size();
        const std::string row = s.substr(start, end - start);
        // With no field separator, find returns npos and the whole row becomes the key.
        const std::string key = row.substr(0, row.find("%^%"));
        // Drops rows whose key is blank, such as a newline after the last separator. Other keys
        // are kept untrimmed, so whitespace around them would become part of the sprite name.
        if (!key.empty() && key.find_first_not_of(" \r\n\t") != std::string::npos)
            keys.push_back(key);
        // Skips the three characters of the separator. After the last row this passes the end of
        // the text, which stops the loop.
        start = end + 3;
    }
    return keys;
}

// Paints the edge colour first, inset by 1 pixel, then the fill inset by 4, leaving a 3 pixel rim.
// Corner radii are fractions of border so that the curves stay within the slices that are not
// stretched: a border of 20 gives an outer radius of 16, ending 17 pixels in. A fill alpha below 1
// lets some of the edge colour through.
Picture Panel(const std::string& name, int size, int border, Rgba fill, Rgba edge) {
    Picture p(name, size, size, border);
    const float s = static_cast<float>(size);
    p.Fill(
        [&](float x, float y) {
            return RoundRect(x, y, s / 2, s / 2, s / 2 - 1, s / 2 - 1, border * 0.8f);
        },
        edge);
    p.Fill(
        [&](float x, float y) {
            return RoundRect(x, y, s / 2, s / 2, s / 2 - 4, s / 2 - 4, border * 0.6f);
        },
        fill);
    return p;
}

// Sprite names are a fixed prefix plus the table key, so renaming a table row renames its sprite.
// The order of the result also matters, because Pack keeps it for pictures of equal height.
std::vector<Picture> GameSprites(const std::vector<std::string>& weapons,
                                 const std::vector<std::string>& skins) {
    std::vector<Picture> out;
    for (const auto& k : weapons) {
        Picture p("weapon_icon_" + k, 128, 128);
        DrawWeapon(p, k, Hue(Hash(k), 0.35f, 0.85f));
        out.push_back(std::move(p));
    }
    for (const auto& k : skins) {
        // Each skin gives two pictures drawn from the same hue. DrawSkin does the greying for the
        // second.
        Picture on("skin_icon_" + k, 128, 128), off("skin_icon_" + k + "_off", 128, 128);
        DrawSkin(on, k, Hue(Hash(k)), false);
        DrawSkin(off, k, Hue(Hash(k)), true);
        out.push_back(std::move(on));
        out.push_back(std::move(off));
    }
    out.push_back(Panel("btn_reward_on", 64, 20, {0.3f, 0.78f, 0.3f, 1}, {0.1f, 0.45f, 0.1f, 1}));
    out.push_back(Panel("btn_reward_off", 64, 20, {0.6f, 0.6f, 0.6f, 1}, {0.35f, 0.35f, 0.35f, 1}));
    out.push_back(Panel("panel", 64, 20, {0.16f, 0.2f, 0.3f, 0.95f}, {0.55f, 0.65f, 0.85f, 1}));
    out.push_back(Panel("button", 64, 20, {0.98f, 0.7f, 0.15f, 1}, {0.65f, 0.38f, 0.05f, 1}));
    out.push_back(Panel("button_blue", 64, 20, {0.25f, 0.55f, 0.95f, 1}, {0.1f, 0.3f, 0.6f, 1}));
    out.push_back(Panel("bar_bg", 32, 12, {0.1f, 0.1f, 0.12f, 0.9f}, {0.3f, 0.3f, 0.35f, 1}));
    out.push_back(Panel("bar_fill", 32, 12, {0.35f, 0.85f, 0.35f, 1}, {0.2f, 0.6f, 0.2f, 1}));
    Picture white("white", 8, 8);
    // A constant distance of -1 counts as deep inside everywhere, so the whole square is filled
    // right up to its edges.
    white.Fill([](float, float) { return -1.0f; }, {1, 1, 1, 1});
    out.push_back(std::move(white));
    Picture coin("coin", 64, 64);
    coin.Fill([](float x, float y) { return Circle(x, y, 32, 32, 30); }, {0.75f, 0.5f, 0.05f, 1});
    coin.Fill([](float x, float y) { return Circle(x, y, 32, 32, 24); }, {1.0f, 0.82f, 0.2f, 1});
    coin.Fill([](float x, float y) { return RoundRect(x, y, 32, 32, 5, 14, 2); },
              {0.85f, 0.6f, 0.1f, 1});
    out.push_back(std::move(coin));
    Picture dot("circle", 64, 64);
    dot.Fill([](float x, float y) { return Circle(x, y, 32, 32, 30); }, {1, 1, 1, 1});
    out.push_back(std::move(dot));
    Picture check("check", 64, 64);
    check.Fill([](float x, float y) { return RoundRect(x, y, 32, 32, 26, 26, 8); },
               {0.2f, 0.75f, 0.3f, 1});
    check.Fill(
        [](float x, float y) {
            // The line y = x + 14, where dividing by 1.414 turns the difference into a
            // perpendicular distance and 5 is half the stroke width. The other stroke follows y =
            // 66 - x, and they meet at (26, 40). The max terms below limit the first to x from 14
            // to 30 and the second to x from 26 to 50.
            const float a = std::fabs((x - 26) - (y - 40)) / 1.414f - 5;  // short stroke
            const float b = std::fabs((x - 34) + (y - 32)) / 1.414f - 5;  // long stroke
            return std::min(std::max(a, std::max(x - 30, 14 - x)),
                            std::max(b, std::max(x - 50, 26 - x)));
        },
        {1, 1, 1, 1});
    out.push_back(std::move(check));
    return out;
}

std::vector<Picture> WeaponSprites(const std::vector<std::string>& weapons) {
    std::vector<Picture> out;
    for (const auto& k : weapons) {
        // DrawWeapon fits the shape from the key and the picture size alone, so the two sprites of
        // a pair match in outline and position and can be laid over each other.
        Picture fill("wep_fill_" + k, 256, 112), bg("wep_bg_" + k, 256, 112);
        DrawWeapon(fill, k, Hue(Hash(k), 0.55f, 1.0f));
        DrawWeapon(bg, k, {0.12f, 0.12f, 0.14f, 0.85f});
        out.push_back(std::move(fill));
        out.push_back(std::move(bg));
    }
    return out;
}

// ---- home screen icons: white glyphs on clear, tinted by the image colour ----------

float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    // Projects the point onto the line and clamps to the ends, which makes round caps; r is half
    // the thickness. The ends must differ, or the division is 0/0. From (0, 0) to (10, 0), the
    // point (13, 4) has t = 1.3, clamped to 1, and a distance of 5 - r.
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}
// Inside of the triangle abc (either winding), as a rough distance.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Signed distance to the line through p and q; its sign tells the side.
    auto edge = [&](float px, float py, float qx, float qy) {
        const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / len;
    };
    const float e1 = edge(ax, ay, bx, by), e2 = edge(bx, by, cx, cy), e3 = edge(cx, cy, ax, ay);
    // One winding makes all three edge values negative inside, the other makes them all positive,
    // so both signs are tried and the smaller result is kept. For (0, 0), (10, 0), (0, 10) the
    // point (2, 2) gives inA = -2 and inB = 4.24, hence -2.
    const float inA = std::max({e1, e2, e3}), inB = std::max({-e1, -e2, -e3});
    return std::min(inA, inB);
}
// w is half the line width: the band reaches from r - w to r + w.
float Ring(float x, float y, float cx, float cy, float r, float w) {
    return std::fabs(Circle(x, y, cx, cy, r)) - w;
}
using Sdf = std::function<float(float, float)>;
// The smallest distance wins, so a point inside one part is inside the union. The returned
// function captures its own copy of the parts because it outlives the argument. An empty list
// gives 1e9 and paints nothing.
Sdf Union(std::vector<Sdf> parts) {
    return [parts](float x, float y) {
        float d = 1e9f;
        for (const auto& f : parts)
            d = std::min(d, f(x, y));
        return d;
    };
}

Picture Icon(const std::string& name, const Sdf& shape, bool slashed = false) {
    constexpr Rgba kWhite{1, 1, 1, 1};
    Picture p(name, 128, 128);
    p.Fill(shape, kWhite);
    if (slashed) {
        // The dark bar is wider than the red one painted next, and the part left showing separates
        // the slash from the white glyph.
        p.Fill([](float x, float y) { return Segment(x, y, 22, 22, 106, 106, 11); },
               {0.12f, 0.14f, 0.2f, 1});
        p.Fill([](float x, float y) { return Segment(x, y, 24, 24, 104, 104, 6); },
               {0.93f, 0.3f, 0.25f, 1});
    }
    return p;
}

// Shapes are written in the pixel coordinates of Icon's 128x128 picture. In them, min joins two
// shapes, max keeps their overlap, and max with a negated distance cuts the second out of the
// first.
std::vector<Picture> HomeSprites() {
    const Sdf gear = [](float x, float y) {
        const float a = std::atan2(y - 64, x - 64), r = std::hypot(x - 64, y - 64);
        // The cosine peaks eight times per turn, giving eight teeth that reach radius 50 with gaps
        // at 40. The 18 - r term below opens the hole in the middle.
        const float tooth = std::cos(a * 8) > 0.3f ? 50.0f : 40.0f;
        return std::max(r - tooth, 18 - r);
    };
    const Sdf note = Union({[](float x, float y) { return Circle(x, y, 42, 96, 15); },
                            [](float x, float y) { return Circle(x, y, 92, 86, 15); },
                            [](float x, float y) { return RoundRect(x, y, 53, 60, 4, 36, 2); },
                            [](float x, float y) { return RoundRect(x, y, 103, 50, 4, 36, 2); },
                            [](float x, float y) { return Segment(x, y, 53, 28, 103, 18, 8); }});
    // The sound waves are two rings around the cone's wide end, cut to their right-hand parts by
    // the 78 - x and 84 - x terms.
    const Sdf speaker =
        Union({[](float x, float y) { return RoundRect(x, y, 30, 64, 14, 18, 3); },
               [](float x, float y) { return Triangle(x, y, 30, 64, 68, 24, 68, 104); },
               [](float x, float y) { return std::max(Ring(x, y, 68, 64, 22, 5), 78 - x); },
               [](float x, float y) { return std::max(Ring(x, y, 68, 64, 40, 5), 84 - x); }});
    const Sdf phone = Union({[](float x, float y) {
                                 // Subtracts the screen from the body, so it stays transparent.
                                 // The four bars beside it are the shaking marks.
                                 return std::max(RoundRect(x, y, 64, 64, 22, 40, 8),
                                                 -RoundRect(x, y, 64, 60, 14, 28, 3));
                             },
                             [](float x, float y) { return Segment(x, y, 22, 44, 22, 84, 4); },
                             [](float x, float y) { return Segment(x, y, 10, 52, 10, 76, 4); },
                             [](float x, float y) { return Segment(x, y, 106, 44, 106, 84, 4); },
                             [](float x, float y) { return Segment(x, y, 118, 52, 118, 76, 4); }});
    const Sdf cart = Union({[](float x, float y) { return Segment(x, y, 10, 26, 28, 26, 6); },
                            [](float x, float y) { return Segment(x, y, 28, 26, 40, 84, 6); },
                            [](float x, float y) { return Segment(x, y, 40, 84, 100, 84, 6); },
                            [](float x, float y) { return RoundRect(x, y, 70, 54, 36, 18, 6); },
                            [](float x, float y) { return Circle(x, y, 48, 104, 10); },
                            [](float x, float y) { return Circle(x, y, 94, 104, 10); }});
    const Sdf clipboard =
        Union({[](float x, float y) {
                   return std::max(RoundRect(x, y, 64, 68, 40, 50, 8),
                                   -RoundRect(x, y, 64, 70, 30, 40, 3));
               },
               [](float x, float y) { return RoundRect(x, y, 64, 18, 18, 9, 4); },
               [](float x, float y) { return Segment(x, y, 46, 52, 84, 52, 5); },
               [](float x, float y) { return Segment(x, y, 46, 72, 84, 72, 5); },
               [](float x, float y) { return Segment(x, y, 46, 92, 72, 92, 5); }});
    const Sdf video = [](float x, float y) {
        // The play triangle is a hole in the rounded plate, so whatever lies behind the icon shows
        // through it.
        return std::max(RoundRect(x, y, 64, 64, 52, 40, 12),
                        -Triangle(x, y, 50, 42, 50, 86, 88, 64));
    };
    const Sdf heart =
        Union({[](float x, float y) { return Circle(x, y, 42, 46, 26); },
               [](float x, float y) { return Circle(x, y, 86, 46, 26); },
               [](float x, float y) { return Triangle(x, y, 17, 56, 111, 56, 64, 112); }});
    const Sdf up = Union({[](float x, float y) { return Triangle(x, y, 64, 10, 14, 62, 114, 62); },
                          [](float x, float y) { return RoundRect(x, y, 64, 86, 20, 30, 4); }});
    const Sdf down = [](float x, float y) {
        return std::min(Triangle(x, y, 64, 118, 14, 66, 114, 66),
                        RoundRect(x, y, 64, 42, 20, 30, 4));
    };
    const Sdf house =
        Union({[](float x, float y) { return Triangle(x, y, 64, 10, 8, 60, 120, 60); },
               [](float x, float y) {
                   // Cuts a window out of the wall; the two thin boxes that follow put a cross
                   // back into the opening.
                   return std::max(RoundRect(x, y, 64, 86, 40, 32, 4),
                                   -RoundRect(x, y, 64, 86, 22, 20, 2));
               },
               [](float x, float y) { return RoundRect(x, y, 64, 86, 4, 16, 1); },
               [](float x, float y) { return RoundRect(x, y, 64, 86, 16, 4, 1); }});
    const Sdf home = Union({[](float x, float y) {
                                // Subtracting a smaller triangle from a larger one leaves the roof
                                // as an open chevron.
                                return std::max(Triangle(x, y, 64, 12, 4, 64, 124, 64),
                                                -Triangle(x, y, 64, 34, 30, 64, 98, 64));
                            },
                            [](float x, float y) {
                                // The door reaches down to y = 118, past the wall's bottom at 116,
                                // so the opening has no sill.
                                return std::max(RoundRect(x, y, 64, 86, 38, 30, 4),
                                                -RoundRect(x, y, 64, 96, 12, 22, 3));
                            },
                            [](float x, float y) { return RoundRect(x, y, 94, 28, 7, 16, 2); }});
    const Sdf wrench =
        Union({[](float x, float y) { return Segment(x, y, 40, 88, 96, 32, 11); },
               [](float x, float y) {
                   // The notch cut into the lower left of the disc turns it into the open jaw.
                   return std::max(Circle(x, y, 34, 94, 26), -RoundRect(x, y, 22, 106, 10, 10, 3));
               }});
    const Sdf shield = [](float x, float y) {
        const float top = RoundRect(x, y, 64, 44, 42, 32, 10);
        return std::min(top, Triangle(x, y, 22, 56, 106, 56, 64, 118));
    };
    const Sdf bubble =
        Union({[](float x, float y) { return RoundRect(x, y, 64, 54, 52, 38, 18); },
               [](float x, float y) { return Triangle(x, y, 36, 80, 62, 84, 30, 114); }});
    const Sdf clock = Union({[](float x, float y) { return Ring(x, y, 64, 64, 46, 7); },
                             [](float x, float y) { return Segment(x, y, 64, 64, 64, 34, 6); },
                             [](float x, float y) { return Segment(x, y, 64, 64, 86, 74, 6); }});
    const Sdf door =
        Union({[](float x, float y) {
                   return std::max(RoundRect(x, y, 44, 64, 32, 52, 6),
                                   -RoundRect(x, y, 44, 64, 22, 42, 3));
               },
               [](float x, float y) { return Segment(x, y, 56, 64, 104, 64, 7); },
               [](float x, float y) { return Triangle(x, y, 122, 64, 98, 42, 98, 86); }});
    const Sdf grid = Union({[](float x, float y) { return RoundRect(x, y, 38, 38, 24, 24, 7); },
                            [](float x, float y) { return RoundRect(x, y, 90, 38, 24, 24, 7); },
                            [](float x, float y) { return RoundRect(x, y, 38, 90, 24, 24, 7); },
                            [](float x, float y) { return RoundRect(x, y, 90, 90, 24, 24, 7); }});
    const Sdf bang = Union({[](float x, float y) { return RoundRect(x, y, 64, 50, 10, 34, 8); },
                            [](float x, float y) { return Circle(x, y, 64, 104, 11); }});
    const Sdf finger = Union({[](float x, float y) { return RoundRect(x, y, 58, 40, 11, 34, 10); },
                              [](float x, float y) { return RoundRect(x, y, 72, 88, 34, 28, 16); },
                              [](float x, float y) { return Segment(x, y, 47, 88, 30, 66, 9); }});

    std::vector<Picture> out;
    // Names ending in "_off" reuse the plain shape with the slash added. The clipboard shape
    // serves both home_task and home_rules.
    out.push_back(Icon("home_gear", gear));
    out.push_back(Icon("home_music", note));
    out.push_back(Icon("home_music_off", note, true));
    out.push_back(Icon("home_sound", speaker));
    out.push_back(Icon("home_sound_off", speaker, true));
    out.push_back(Icon("home_vibrate", phone));
    out.push_back(Icon("home_vibrate_off", phone, true));
    out.push_back(Icon("home_shop", cart));
    out.push_back(Icon("home_task", clipboard));
    out.push_back(Icon("home_video", video));
    out.push_back(Icon("home_heart", heart));
    out.push_back(Icon("home_up", up));
    out.push_back(Icon("home_down", down));
    out.push_back(Icon("home_shortcut", house));
    out.push_back(Icon("home_dev", wrench));
    out.push_back(Icon("home_house", home));
    out.push_back(Icon("home_privacy", shield));
    out.push_back(Icon("home_rules", clipboard));
    out.push_back(Icon("home_feedback", bubble));
    out.push_back(Icon("home_playtime", clock));
    out.push_back(Icon("home_logout", door));
    out.push_back(Icon("home_more", grid));
    out.push_back(Icon("home_bang", bang));
    out.push_back(Icon("home_finger", finger));
    out.push_back(Panel("home_round", 64, 30, {1, 1, 1, 1}, {0.8f, 0.8f, 0.82f, 1}));
    // Small enough to slice down to the thin bars of the in-play panel.
    Picture pill("home_pill", 24, 24, 11);
    // Radius 10 plus the 1 pixel inset equals the border of 11, so the curves fit the corner
    // slices exactly and a 2 pixel middle is left to stretch.
    pill.Fill([](float x, float y) { return RoundRect(x, y, 12, 12, 11, 11, 10); }, {1, 1, 1, 1});
    out.push_back(std::move(pill));
    out.push_back(
        Panel("home_card", 64, 24, {0.118f, 0.149f, 0.22f, 0.92f}, {0.55f, 0.65f, 0.85f, 1}));
    return out;
}

// The width is fixed; Pack chooses the height. rgba holds rows from the top, four bytes per pixel,
// while the rectangles in json count from the bottom.
struct Atlas {
    int w = 1024, h = 0;
    std::vector<uint8_t> rgba;
    nlohmann::json json;
};

// Shelf packing, widest rows first, 2 pixels apart.
Atlas Pack(std::vector<Picture>& pics, const std::string& texture) {
    // Sorting pointers leaves pics in its own order while the positions are written into the
    // pictures themselves. The vector must not grow or shrink while these pointers are in use.
    std::vector<Picture*> order;
    for (auto& p : pics)
        order.push_back(&p);
    // Tallest first, so the first picture on a shelf sets its height and little space is lost. The
    // stable sort keeps equal heights in input order, which makes the layout repeatable for
    // --check.
    std::stable_sort(order.begin(), order.end(),
                     [](const Picture* a, const Picture* b) { return a->h > b->h; });
    Atlas a;
    int x = 2, y = 2, shelf = 0;
    for (Picture* p : order) {
        // Starts a new shelf when the picture and its 2 pixel gap no longer fit. 128 wide icons
        // sit at 2, 132 and so on up to 782; the eighth would need 1042 pixels and wraps. A
        // picture must be at most 1020 wide, as a wider one would not fit on a fresh shelf either.
        if (x + p->w + 2 > a.w) {
            x = 2;
            y += shelf + 2;
            shelf = 0;
        }
        p->x = x;
        p->y = y;
        x += p->w + 2;
        shelf = std::max(shelf, p->h);
    }
    // Adds the last shelf, which the loop has not yet added to y.
    int need = y + shelf + 2;
    a.h = 64;
    // Doubling from 64 keeps the height a power of two: a need of 1100 gives 2048.
    while (a.h < need)
        a.h *= 2;
    // Zero bytes make the gaps between sprites fully transparent.
    a.rgba.assign(static_cast<size_t>(a.w * a.h * 4), 0);
    a.json = {{"texture", texture}, {"size", {a.w, a.h}}, {"sprites", nlohmann::json::object()}};
    for (const Picture& p : pics) {
        for (int j = 0; j < p.h; ++j)
            for (int i = 0; i < p.w; ++i) {
                const Rgba& c = p.px[static_cast<size_t>(j * p.w + i)];
                uint8_t* o = &a.rgba[static_cast<size_t>(((p.y + j) * a.w + p.x + i) * 4)];
                // Clamps before scaling because colours brightened by Dark can exceed 1, then
                // rounds to the nearest byte.
                o[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
                o[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
                o[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
                o[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
            }
        // Flips y for the changed origin: in a 1024 high atlas, a 128 high sprite placed at y = 2
        // gets 1024 - 2 - 128 = 894.
        nlohmann::json e = {{"rect", {p.x, a.h - p.y - p.h, p.w, p.h}}};  // origin bottom-left
        if (p.border > 0) e["border"] = {p.border, p.border, p.border, p.border};
        // Sprites are keyed by name, so a repeated name would replace the earlier entry although
        // both take up room in the image.
        a.json["sprites"][p.name] = e;
    }
    return a;
}

// Encodes into memory, with the callback appending each chunk to the string passed as context.
// That gives main the same bytes to compare or to write.
std::string Png(const Atlas& a) {
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, a.w, a.h, 4, a.rgba.data(), a.w * 4);
    return out;
}

// A file that cannot be opened yields an empty string. It differs from the generated bytes, so
// --check reports a missing file as out of date.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::string(argv[1]) == "--check";
    const fs::path assets = RAILSHOT_SOURCE_ASSETS;
    const auto weapons = TableKeys(assets / "WeaponTemplate.txt");
    const auto skins = TableKeys(assets / "SkinTemplate.txt");
    // Stops before anything is drawn or written, so an unreadable table cannot replace the atlases
    // with ones that lack its sprites.
    if (weapons.empty() || skins.empty()) {
        std::cerr << "uiatlas: no weapon or skin rows under " << assets << "\n";
        return 2;
    }
    auto game = GameSprites(weapons, skins);
    auto weapon = WeaponSprites(weapons);
    auto home = HomeSprites();
    // Pack writes positions into the vectors, so they cannot be const; the atlases hold copies of
    // the pixels.
    const Atlas ga = Pack(game, "UI/GameAtlas"), wa = Pack(weapon, "UI/WeaponAtlas");
    const Atlas ha = Pack(home, "UI/HomeAtlas");
    // The six outputs are complete in memory before the first is written or compared. The texture
    // name passed to Pack is the image path under assets without ".png", so the two must be
    // changed together.
    const std::vector<std::pair<fs::path, std::string>> files = {
        {assets / "UI/Game.atlas", ga.json.dump(1) + "\n"},
        {assets / "UI/GameAtlas.png", Png(ga)},
        {assets / "UI/Weapon.atlas", wa.json.dump(1) + "\n"},
        {assets / "UI/WeaponAtlas.png", Png(wa)},
        {assets / "UI/Home.atlas", ha.json.dump(1) + "\n"},
        {assets / "UI/HomeAtlas.png", Png(ha)},
    };
    int stale = 0;
    for (const auto& [path, bytes] : files) {
        if (check) {
            // Compares whole files byte for byte, so a different PNG encoding counts as stale even
            // if the pixels are equal. The loop goes on after a mismatch to list each stale file.
            if (ReadFile(path) != bytes) {
                std::cerr << "uiatlas: " << path << " is out of date; run uiatlas\n";
                ++stale;
            }
            continue;
        }
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of the statement, so the file is flushed
        // before the next one starts.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    if (!check)
        std::cout << "uiatlas: " << game.size() << " game and " << weapon.size()
                  << " weapon sprites\n";
    return stale ? 1 : 0;
}
