#pragma once
// What tweens are grouped by for killing, pausing and asking: a text ("Group_Sight")
// or an object (a component or scene object, compared by identity). Two ids match when
// they are the same text or the same object; the empty id matches nothing.
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class TweenId {
  public:
    TweenId() = default;
    TweenId(const char* text) : TweenId(std::string_view(text ? text : "")) {}
    TweenId(std::string_view text) : kind_(text.empty() ? Kind::None : Kind::Text), text_(text) {}
    TweenId(const std::string& text) : TweenId(std::string_view(text)) {}
    // Any object by identity; a derived and a base pointer to one object are one id.
    template <class T, class = std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>>>
    TweenId(const T* object) : kind_(object ? Kind::Object : Kind::None) {
        if constexpr (std::is_polymorphic_v<T>)
            object_ = object ? dynamic_cast<const void*>(object) : nullptr;
        else
            object_ = object;
    }
    TweenId(std::nullptr_t) {}

    bool empty() const { return kind_ == Kind::None; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isObject() const { return kind_ == Kind::Object; }
    const std::string& text() const { return text_; }
    const void* object() const { return object_; }

    // Not operator==: the empty id matches nothing, not even itself.
    bool Matches(const TweenId& o) const {
        if (kind_ != o.kind_ || kind_ == Kind::None) return false;
        return kind_ == Kind::Text ? text_ == o.text_ : object_ == o.object_;
    }

  private:
    enum class Kind : unsigned char { None, Text, Object };
    Kind kind_ = Kind::None;
    std::string text_;
    const void* object_ = nullptr;
};

}  // namespace engine
