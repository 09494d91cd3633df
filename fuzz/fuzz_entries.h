#pragma once
// What the fuzz targets feed: each reads one input the way the game reads outside data
// (table texts, downloaded pictures, content JSON, the bridge peer's lines). The
// libFuzzer mains and the replay test of found inputs call the same functions.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzzing {

void TableText(const uint8_t* data, size_t size);
void GifBytes(const uint8_t* data, size_t size);
void ContentJson(const uint8_t* data, size_t size);
void BridgeLine(const uint8_t* data, size_t size);

// The entry of a target by its name ("table_text", "gif", "content_json", "bridge_line").
using Entry = void (*)(const uint8_t*, size_t);
Entry EntryOf(std::string_view target);

}  // namespace fuzzing
