/*
 * Builds sprites from two sources, entries of a JSON atlas and single PNG pictures, and lets
 * fields store them as string keys. LoadSprite reads the key: with a '#' it loads the atlas named
 * before it, through the loader registered here, and looks up the name after it; otherwise it
 * takes the key as a picture. Read turns a stored key into a sprite by way of LoadSprite, and
 * Write stores the key again.
 */
#include "engine/ui/sprite.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/core/resources.h"

namespace engine {

namespace {

// Initialising this constant registers the loader, so its value does not matter; Resources can
// then load .atlas files without a direct call to this code.
const bool kAtlasLoader = [] {
    Resources::RegisterLoader<SpriteAtlas>(
        {".atlas"}, [](const std::filesystem::path& file, const std::string& path) {
            std::ifstream in(file);
            // With exceptions turned off, bad or missing input gives a discarded value, which the
            // next check catches.
            Json j = Json::parse(in, nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                Log::Error("sprite atlas {}: not a JSON object", file.string());
                return std::shared_ptr<SpriteAtlas>();
            }
            return SpriteAtlas::FromJson(j, file.string(), path);
        });
    return true;
}();

// Needs exactly n numbers. On a false result the first entries of out may already be written.
bool ReadFloats(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Width and height from a PNG header, without decoding.
bool PngSize(const std::filesystem::path& file, Vector2& size) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), 24)) return false;
    if (h[0] != 0x89 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return false;
    auto be = [&](int o) {
        return static_cast<float>((h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]);
    };
    // The width and height are the first fields of the IHDR chunk, after the 8 byte signature and
    // the chunk's length and type, 4 bytes each, and are stored high byte first: 0, 0, 1, 0 is
    // 256.
    size = {be(16), be(20)};
    return size.x > 0 && size.y > 0;
}

}  // namespace

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, s] : sprites_)
        out.push_back(name);
    return out;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const Json& j, const std::string& file,
                                                   const std::string& path) {
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->path_ = path;
    if (!j.contains("texture") || !j["texture"].is_string()) {
        Log::Error("sprite atlas {}: \"texture\" must name the picture", file);
        return nullptr;
    }
    atlas->texture_ = j["texture"].get<std::string>();
    Vector2 size(0.0f);
    if (j.contains("size") && !ReadFloats(j["size"], &size.x, 2))
        Log::Error("sprite atlas {}: \"size\" must be [width, height]", file);
    // An atlas without sprites is still valid, unlike one without a texture; below, a bad rect
    // drops just its own sprite.
    if (!j.contains("sprites") || !j["sprites"].is_object()) return atlas;
    for (const auto& [name, e] : j["sprites"].items()) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->texture = atlas->texture_;
        s->textureSize = size;
        s->key = path + "#" + name;
        float r[4];
        if (!e.is_object() || !e.contains("rect") || !ReadFloats(e["rect"], r, 4) || r[2] < 0 ||
            r[3] < 0) {
            Log::Error("sprite atlas {}: sprite \"{}\" needs \"rect\": [x, y, w, h]", file,
                       Printable(name));
            continue;
        }
        s->rect = {r[0], r[1], r[2], r[3]};
        if (e.contains("border") && !ReadFloats(e["border"], &s->border.x, 4))
            Log::Error("sprite atlas {}: sprite \"{}\": \"border\" must be 4 numbers", file,
                       Printable(name));
        atlas->sprites_[name] = std::move(s);
    }
    return atlas;
}

std::shared_ptr<Sprite> LoadSprite(const std::string& key) {
    if (key.empty()) return nullptr;
    // The first '#' splits the key, so a sprite name may contain one but an atlas path may not.
    const auto hash = key.find('#');
    if (hash != std::string::npos) {
        auto atlas = Resources::Load<SpriteAtlas>(key.substr(0, hash));
        if (!atlas) return nullptr;
        auto s = atlas->GetSprite(key.substr(hash + 1));
        if (!s) Log::Error("sprite \"{}\": the atlas has no such sprite", key);
        return s;
    }
    auto file = Resources::Resolve(key, {".png"});
    Vector2 size;
    if (!file || !PngSize(*file, size)) {
        Log::Error("sprite \"{}\": no readable picture", key);
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = std::filesystem::path(key).filename().string();
    s->texture = key;
    s->textureSize = size;
    s->rect = {0, 0, size.x, size.y};
    s->key = key;
    return s;
}

bool FieldTraits<std::shared_ptr<Sprite>>::Read(void* f, const Json& j, ReadContext& ctx) {
    auto& s = *static_cast<std::shared_ptr<Sprite>*>(f);
    // Cleared first, so that the early returns and a failed load leave no old sprite behind.
    s.reset();
    if (j.is_null()) return true;
    if (!j.is_string()) return false;
    const std::string key = j.get<std::string>();
    if (key.empty()) return true;
    s = LoadSprite(key);
    // A missing sprite is reported through ctx, yet the field counts as read; false is kept for
    // values of the wrong type.
    if (!s) ctx.Error("no sprite \"" + key + "\"");
    return true;
}

void FieldTraits<std::shared_ptr<Sprite>>::Write(const void* f, Json& j, WriteContext&) {
    const auto& s = *static_cast<const std::shared_ptr<Sprite>*>(f);
    j = s ? Json(s->key) : Json(nullptr);
}

}  // namespace engine
