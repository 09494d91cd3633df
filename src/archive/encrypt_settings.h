#pragma once
// Keys of the cipher utilities, kept as content ("Settings/EncryptSettings.json") so no
// secret is written in the code: the default AES key (16, 24 or 32 characters), the
// default DES key (8 characters) and the two mask bytes of CryptUtils::EncryptC (0..255,
// one for even and one for odd byte positions).
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct EncryptSettings {
    static constexpr std::string_view kResource = "Settings/EncryptSettings";

    std::string AESKey;           // empty: not set
    std::string DESKey;           // empty: not set
    std::optional<int> MaskEven;  // none: not set
    std::optional<int> MaskOdd;

    // Loaded from the resource on first use; a missing file or field is logged and stays unset.
    static const EncryptSettings& Instance();
    // Tests and tools: use these values until Reload().
    static void Override(EncryptSettings settings);
    static void Reload();

    // A field of the wrong type or size is logged with `fileName` and the field, and left unset.
    static EncryptSettings FromJson(std::string_view text, std::string_view fileName);
};

}  // namespace game
