#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace fennory::core::testing {

// Checks path data as this library writes it: commands M, L, Q, C or Z,
// each letter directly followed by its count of numbers, all separated by
// single spaces; numbers are -?digits(.digits)? without exponent. Returns an
// empty text when well-formed, else what is wrong.
inline std::string svg_path_problem(std::string_view d) {
    std::size_t at = 0;
    const auto number = [&]() -> bool {
        const std::size_t start = at;
        if (at < d.size() && d[at] == '-') ++at;
        const std::size_t digits = at;
        while (at < d.size() && std::isdigit(static_cast<unsigned char>(d[at])))
            ++at;
        if (at == digits) return false;
        if (at < d.size() && d[at] == '.') {
            const std::size_t fraction = ++at;
            while (at < d.size() && std::isdigit(static_cast<unsigned char>(d[at])))
                ++at;
            if (at == fraction) return false;
        }
        return at > start;
    };
    bool first = true;
    while (at < d.size()) {
        if (!first) {
            if (d[at] != ' ') return "expected a space at " + std::to_string(at);
            if (++at == d.size()) return "trailing space";
        }
        if (first && d[at] != 'M') return "path must start with M";
        first = false;
        const char letter = d[at++];
        int count = 0;
        switch (letter) {
        case 'M':
        case 'L':
            count = 2;
            break;
        case 'Q':
            count = 4;
            break;
        case 'C':
            count = 6;
            break;
        case 'Z':
            break;
        default:
            return std::string("unknown command ") + letter;
        }
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                if (at >= d.size() || d[at] != ' ')
                    return "expected a space at " + std::to_string(at);
                ++at;
            }
            if (!number()) return "bad number at " + std::to_string(at);
        }
    }
    return first ? "empty path" : "";
}

} // namespace fennory::core::testing
