#pragma once
#include <string>

#include "src/config/config_record.h"

namespace game {

// A 2D or 3D sound by key.
struct SoundTemplate : ConfigRecord<SoundTemplate> {
    static constexpr std::string_view kTableName = "SoundTemplate";
    std::string ClipPath;  // audio resource, e.g. "Sound/UI/click"
    float Delay = 0;       // seconds before the clip starts
    float volume = 0;      // 0 to 1
    bool IsLoop = false;

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("ClipPath", r.ClipPath);
        v("Delay", r.Delay);
        v("volume", r.volume);
        v("IsLoop", r.IsLoop);
    }
};

}  // namespace game
