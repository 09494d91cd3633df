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

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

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
                const float d = sdf(i + 0.5f, j + 0.5f);
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * c.a;
                if (cover <= 0) continue;
                Rgba& p = px[static_cast<size_t>(j * w + i)];
                const float a = cover + p.a * (1 - cover);
                if (a <= 0) continue;
                p.r = (c.r * cover + p.r * p.a * (1 - cover)) / a;
                p.g = (c.g * cover + p.g * p.a * (1 - cover)) / a;
                p.b = (c.b * cover + p.b * p.a * (1 - cover)) / a;
                p.a = a;
            }
    }
};

float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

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
Rgba Grey(Rgba c) {
    const float l = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    return {l * 0.6f, l * 0.6f, l * 0.6f, c.a};
}
Rgba Dark(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A gun silhouette whose proportions come from the key.
void DrawWeapon(Picture& p, const std::string& key, Rgba body, float scaleY = 1.0f) {
    const uint32_t h = Hash(key);
    const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
    const float len = 0.55f + (h % 17) / 60.0f, thick = (0.12f + ((h >> 5) % 7) / 70.0f) * scaleY;
    const float barrel = 0.25f + ((h >> 9) % 9) / 40.0f;
    const float cy = H * 0.42f;
    p.Fill(
        [&](float x, float y) { return RoundRect(x, y, W * 0.45f, cy, W * len / 2, H * thick, 4); },
        body);
    p.Fill(
        [&](float x, float y) {
            return RoundRect(x, y, W * (0.45f + len / 2 + barrel / 2 - 0.02f),
                             cy - H * thick * 0.3f, W * barrel / 2, H * thick * 0.35f, 2);
        },
        Dark(body, 0.7f));
    p.Fill(
        [&](float x, float y) {
            return RoundRect(x, y, W * 0.33f, cy + H * thick * 1.6f, W * 0.05f, H * thick * 1.1f,
                             3);
        },
        Dark(body, 0.55f));
    if (h & 1)
        p.Fill(
            [&](float x, float y) {
                return RoundRect(x, y, W * 0.5f, cy - H * thick * 1.5f, W * 0.1f, H * 0.03f, 2);
            },
            Dark(body, 0.8f));
}

// A head with a hat shape that depends on the key.
void DrawSkin(Picture& p, const std::string& key, Rgba hat, bool off) {
    const uint32_t h = Hash(key);
    const float W = static_cast<float>(p.w), H = static_cast<float>(p.h);
    Rgba skin{0.96f, 0.8f, 0.66f, 1};
    if (off) skin = Grey(skin), hat = Grey(hat);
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
                    return std::max(Circle(x, y, W / 2, H * 0.5f, W * 0.3f), y - H * 0.47f);
                },
                hat);
            break;
        default:  // crown points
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
    if (off)
        p.Fill(
            [&](float x, float y) {
                return RoundRect(x, y, W * 0.78f, H * 0.8f, W * 0.1f, H * 0.08f, 3);
            },
            {0.2f, 0.2f, 0.2f, 1});
}

std::vector<std::string> TableKeys(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find("%-%", start);
        if (end == std::string::npos) end = s.size();
        const std::string row = s.substr(start, end - start);
        const std::string key = row.substr(0, row.find("%^%"));
        if (!key.empty() && key.find_first_not_of(" \r\n\t") != std::string::npos)
            keys.push_back(key);
        start = end + 3;
    }
    return keys;
}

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

std::vector<Picture> GameSprites(const std::vector<std::string>& weapons,
                                 const std::vector<std::string>& skins) {
    std::vector<Picture> out;
    for (const auto& k : weapons) {
        Picture p("weapon_icon_" + k, 128, 128);
        DrawWeapon(p, k, Hue(Hash(k), 0.35f, 0.85f));
        out.push_back(std::move(p));
    }
    for (const auto& k : skins) {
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
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}
// Inside of the triangle abc (either winding), as a rough distance.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float px, float py, float qx, float qy) {
        const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / len;
    };
    const float e1 = edge(ax, ay, bx, by), e2 = edge(bx, by, cx, cy), e3 = edge(cx, cy, ax, ay);
    const float inA = std::max({e1, e2, e3}), inB = std::max({-e1, -e2, -e3});
    return std::min(inA, inB);
}
float Ring(float x, float y, float cx, float cy, float r, float w) {
    return std::fabs(Circle(x, y, cx, cy, r)) - w;
}
using Sdf = std::function<float(float, float)>;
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
        p.Fill([](float x, float y) { return Segment(x, y, 22, 22, 106, 106, 11); },
               {0.12f, 0.14f, 0.2f, 1});
        p.Fill([](float x, float y) { return Segment(x, y, 24, 24, 104, 104, 6); },
               {0.93f, 0.3f, 0.25f, 1});
    }
    return p;
}

std::vector<Picture> HomeSprites() {
    const Sdf gear = [](float x, float y) {
        const float a = std::atan2(y - 64, x - 64), r = std::hypot(x - 64, y - 64);
        const float tooth = std::cos(a * 8) > 0.3f ? 50.0f : 40.0f;
        return std::max(r - tooth, 18 - r);
    };
    const Sdf note = Union({[](float x, float y) { return Circle(x, y, 42, 96, 15); },
                            [](float x, float y) { return Circle(x, y, 92, 86, 15); },
                            [](float x, float y) { return RoundRect(x, y, 53, 60, 4, 36, 2); },
                            [](float x, float y) { return RoundRect(x, y, 103, 50, 4, 36, 2); },
                            [](float x, float y) { return Segment(x, y, 53, 28, 103, 18, 8); }});
    const Sdf speaker =
        Union({[](float x, float y) { return RoundRect(x, y, 30, 64, 14, 18, 3); },
               [](float x, float y) { return Triangle(x, y, 30, 64, 68, 24, 68, 104); },
               [](float x, float y) { return std::max(Ring(x, y, 68, 64, 22, 5), 78 - x); },
               [](float x, float y) { return std::max(Ring(x, y, 68, 64, 40, 5), 84 - x); }});
    const Sdf phone = Union({[](float x, float y) {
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
                   return std::max(RoundRect(x, y, 64, 86, 40, 32, 4),
                                   -RoundRect(x, y, 64, 86, 22, 20, 2));
               },
               [](float x, float y) { return RoundRect(x, y, 64, 86, 4, 16, 1); },
               [](float x, float y) { return RoundRect(x, y, 64, 86, 16, 4, 1); }});
    const Sdf wrench =
        Union({[](float x, float y) { return Segment(x, y, 40, 88, 96, 32, 11); },
               [](float x, float y) {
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
    out.push_back(Icon("home_privacy", shield));
    out.push_back(Icon("home_rules", clipboard));
    out.push_back(Icon("home_feedback", bubble));
    out.push_back(Icon("home_playtime", clock));
    out.push_back(Icon("home_logout", door));
    out.push_back(Icon("home_more", grid));
    out.push_back(Icon("home_bang", bang));
    out.push_back(Icon("home_finger", finger));
    out.push_back(Panel("home_round", 64, 30, {1, 1, 1, 1}, {0.8f, 0.8f, 0.82f, 1}));
    out.push_back(
        Panel("home_card", 64, 24, {0.118f, 0.149f, 0.22f, 0.92f}, {0.55f, 0.65f, 0.85f, 1}));
    return out;
}

struct Atlas {
    int w = 1024, h = 0;
    std::vector<uint8_t> rgba;
    nlohmann::json json;
};

// Shelf packing, widest rows first, 2 pixels apart.
Atlas Pack(std::vector<Picture>& pics, const std::string& texture) {
    std::vector<Picture*> order;
    for (auto& p : pics)
        order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const Picture* a, const Picture* b) { return a->h > b->h; });
    Atlas a;
    int x = 2, y = 2, shelf = 0;
    for (Picture* p : order) {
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
    int need = y + shelf + 2;
    a.h = 64;
    while (a.h < need)
        a.h *= 2;
    a.rgba.assign(static_cast<size_t>(a.w * a.h * 4), 0);
    a.json = {{"texture", texture}, {"size", {a.w, a.h}}, {"sprites", nlohmann::json::object()}};
    for (const Picture& p : pics) {
        for (int j = 0; j < p.h; ++j)
            for (int i = 0; i < p.w; ++i) {
                const Rgba& c = p.px[static_cast<size_t>(j * p.w + i)];
                uint8_t* o = &a.rgba[static_cast<size_t>(((p.y + j) * a.w + p.x + i) * 4)];
                o[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
                o[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
                o[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
                o[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
            }
        nlohmann::json e = {{"rect", {p.x, a.h - p.y - p.h, p.w, p.h}}};  // origin bottom-left
        if (p.border > 0) e["border"] = {p.border, p.border, p.border, p.border};
        a.json["sprites"][p.name] = e;
    }
    return a;
}

std::string Png(const Atlas& a) {
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, a.w, a.h, 4, a.rgba.data(), a.w * 4);
    return out;
}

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
    if (weapons.empty() || skins.empty()) {
        std::cerr << "uiatlas: no weapon or skin rows under " << assets << "\n";
        return 2;
    }
    auto game = GameSprites(weapons, skins);
    auto weapon = WeaponSprites(weapons);
    auto home = HomeSprites();
    const Atlas ga = Pack(game, "UI/GameAtlas"), wa = Pack(weapon, "UI/WeaponAtlas");
    const Atlas ha = Pack(home, "UI/HomeAtlas");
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
            if (ReadFile(path) != bytes) {
                std::cerr << "uiatlas: " << path << " is out of date; run uiatlas\n";
                ++stale;
            }
            continue;
        }
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    if (!check)
        std::cout << "uiatlas: " << game.size() << " game and " << weapon.size()
                  << " weapon sprites\n";
    return stale ? 1 : 0;
}
