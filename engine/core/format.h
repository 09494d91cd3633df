#pragma once
// Tiny "{}" formatter: the toolchain's <format> is not available everywhere we build.
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
inline void FormatRest(std::ostringstream& out, std::string_view fmt) {
    out << fmt;
}

template <class T, class... Rest>
void FormatRest(std::ostringstream& out, std::string_view fmt, const T& first,
                const Rest&... rest) {
    const size_t at = fmt.find('{');
    const size_t close = at == std::string_view::npos ? at : fmt.find('}', at);
    if (close == std::string_view::npos) {
        out << fmt;
        return;
    }
    out << fmt.substr(0, at);
    // "{}" or "{:.Nf}" (fixed with N decimals).
    const std::string_view pattern = fmt.substr(at + 1, close - at - 1);
    if (pattern.size() == 4 && pattern[0] == ':' && pattern[1] == '.' && pattern[3] == 'f' &&
        pattern[2] >= '0' && pattern[2] <= '9') {
        const auto flags = out.flags();
        const auto precision = out.precision();
        out << std::fixed;
        out.precision(pattern[2] - '0');
        out << first;
        out.flags(flags);
        out.precision(precision);
    } else {
        out << first;
    }
    FormatRest(out, fmt.substr(close + 1), rest...);
}
}  // namespace detail

// Format("a {} b {:.2f}", 1, 0.5) -> "a 1 b 0.50". Extra arguments are ignored, missing ones leave
// "{}".
template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    std::ostringstream out;
    detail::FormatRest(out, fmt, args...);
    return out.str();
}

}  // namespace engine
