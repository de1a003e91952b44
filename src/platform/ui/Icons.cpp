/*
 * Looks icons up in one constant table of names and codepoints, which also supplies the codepoint
 * list and the joined names, so a new entry reaches all three functions.
 */
#include "platform/ui/Icons.h"

#include <string>
#include <utility>

namespace bm::Icons {
namespace {

// Codepoints of the icon font's private use area.
constexpr std::pair<std::string_view, uint32_t> kIcons[] = {
    {"pause", 0xF04C},      {"play", 0xF04B},       {"help", 0xF128},        {"controls", 0xF11B}, {"back", 0xF060},
    {"lock", 0xF023},       {"unlock", 0xF09C},     {"left", 0xF053},        {"right", 0xF054},    {"up", 0xF077},
    {"down", 0xF078},       {"rotateLeft", 0xF0E2}, {"rotateRight", 0xF01E}, {"replay", 0xF021},   {"home", 0xF015},
    {"star", 0xF005},       {"check", 0xF00C},      {"close", 0xF00D},       {"trophy", 0xF091},   {"clock", 0xF017},
    {"settings", 0xF013},   {"volume", 0xF028},     {"next", 0xF051},        {"exit", 0xF08B},     {"heart", 0xF004},
    {"info", 0xF129},       {"truck", 0xF0D1},      {"mobile", 0xF10B},      {"steer", 0xF1CE},    {"arrows", 0xF07E},
    {"accelerate", 0xF062}, {"brake", 0xF063},      {"forward", 0xF04E},     {"privacy", 0xF132},  {"expand", 0xF065},
    {"compress", 0xF066},   {"grab", 0xF255},       {"release", 0xF256},
};

}  // namespace

// A linear scan for an exact, case-sensitive match. No entry may use codepoint 0, because Text's
// icon check takes it to mean an unknown name.
uint32_t Codepoint(std::string_view name) {
    for (const auto& [n, cp] : kIcons)
        if (n == name) return cp;
    return 0;
}

std::vector<int> AllCodepoints() {
    std::vector<int> out;
    for (const auto& [n, cp] : kIcons) out.push_back(static_cast<int>(cp));
    return out;
}

std::string_view Names() {
    // Built on the first call and then kept, so the returned view does not point into a temporary.
    static const std::string names = [] {
        std::string s;
        for (const auto& [n, cp] : kIcons) s += (s.empty() ? "" : ", ") + std::string(n);
        return s;
    }();
    return names;
}

}  // namespace bm::Icons
