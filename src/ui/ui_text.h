#pragma once
// Setting interface texts: "|||" separates variants (one is picked at random when
// asked), and the two characters backslash-n become a line break.
#include <string>

namespace engine {
class Text;
}

namespace game {

class UIText {
  public:
    static std::string GetRandomString(const std::string& str, bool random);
    static void SetText(engine::Text* text, const std::string& value, bool random);
};

}  // namespace game
