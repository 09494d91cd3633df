#pragma once
// Tiny "{}" formatter: the toolchain's <format> is not available everywhere we build.
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
inline void FormatRest(std::ostringstream& out, std::string_view fmt) { out << fmt; }

template <class T, class... Rest>
void FormatRest(std::ostringstream& out, std::string_view fmt, const T& first, const Rest&... rest) {
    const size_t at = fmt.find("{}");
    if (at == std::string_view::npos) {
        out << fmt;
        return;
    }
    out << fmt.substr(0, at) << first;
    FormatRest(out, fmt.substr(at + 2), rest...);
}
}  // namespace detail

// Format("a {} b {}", 1, "x") -> "a 1 b x". Extra arguments are ignored, missing ones leave "{}".
template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    std::ostringstream out;
    detail::FormatRest(out, fmt, args...);
    return out.str();
}

}  // namespace engine
