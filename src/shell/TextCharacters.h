#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bm {

/// Splits UTF-8 text into its characters (each one to four bytes), so that typing a line never
/// shows half a character. A stray continuation byte counts as a character of its own.
inline std::vector<std::string> TextCharacters(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80 && n < 4) ++n;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace bm
