/*
 * Turns words into range-checked doubles with std::from_chars. ReadNumber is the strict reader and
 * explains a refusal in why; LooksLikeNumber is a loose test of how a word begins, so a caller can
 * tell a badly written number from plain text.
 */
#include "app/NumberReader.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace bm {
namespace {

std::string Quoted(std::string_view w) { return "\"" + std::string(w) + "\""; }

// The cast matters because isdigit is undefined for negative values, which a plain char above 0x7F
// can have.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Decimal text only: from_chars also takes "inf", "nan" and "infinity", which no setting means.
bool DecimalText(std::string_view w) {
    // Checks the characters, not their order: "1e" passes here, and ReadNumber refuses it because
    // from_chars stops before the end.
    for (char c : w)
        if (!IsDigit(c) && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+') return false;
    return true;
}

}  // namespace

bool LooksLikeNumber(std::string_view w) {
    if (w.empty()) return false;
    std::string_view rest = w;
    if (rest[0] == '+' || rest[0] == '-') rest.remove_prefix(1);
    if (rest.empty()) return false;
    // Only the start counts: "3abc", "-.5" and "7" are taken, while "." and "-x" are not.
    if (IsDigit(rest[0]) || (rest[0] == '.' && rest.size() > 1 && IsDigit(rest[1]))) return true;
    std::string lower;
    for (char c : rest) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "inf" || lower == "infinity" || lower == "nan";
}

bool ReadNumber(std::string_view word, NumberKind kind, double& out, std::string& why) {
    std::string_view w = word;
    // from_chars takes no leading '+'; "+3" still means 3.
    if (w.size() > 1 && w[0] == '+' && w[1] != '-' && w[1] != '+') w.remove_prefix(1);
    if (kind == NumberKind::Int) {
        // Read in 64 bits so that 3000000000 parses and then fails the 32-bit range check below.
        std::int64_t v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (w.empty() || ec != std::errc() || end != w.data() + w.size() ||
            v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            why = Quoted(word) + " is not a whole number from -2147483648 to 2147483647";
            return false;
        }
        out = static_cast<double>(v);
        return true;
    }
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // An overflow passes this test on purpose: "1e400" is a well-formed number and gets the
    // out-of-range message below.
    if (w.empty() || !DecimalText(w) || end != w.data() + w.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        why = Quoted(word) + " is not a number";
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        why = Quoted(word) + " is out of range";
        return false;
    }
    switch (kind) {
        case NumberKind::Float:
            // Compared as doubles, so 1e39 is refused here and a later cast to float cannot
            // overflow.
            if (v < -std::numeric_limits<float>::max() || v > std::numeric_limits<float>::max()) {
                why = Quoted(word) + " is out of range (at most 3.4e38 either way)";
                return false;
            }
            break;
        case NumberKind::Axis:
            if (v < -1 || v > 1) {
                why = Quoted(word) + " is not from -1 to 1";
                return false;
            }
            break;
        case NumberKind::Seconds:
            if (v < 0 || v > kMaxSeconds) {
                why = Quoted(word) + " is not a time from 0 to 86400 seconds";
                return false;
            }
            break;
        case NumberKind::Real:
        case NumberKind::Int:
            break;
    }
    out = v;
    return true;
}

}  // namespace bm
