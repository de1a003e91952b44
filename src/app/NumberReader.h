#pragma once
#include <string>
#include <string_view>

namespace bm {

/// What a number on the command line or in a scenario stands for; this fixes the range it must
/// fall in.
enum class NumberKind {
    Int,      ///< a whole number of 32 bits, written in decimal digits (store-int)
    Float,    ///< a finite number a float can hold (positions, pointer pixels, store-float)
    Axis,     ///< a finite number from -1 to 1 (a held axis)
    Seconds,  ///< a time from 0 to kMaxSeconds
    Real,     ///< any finite number a double holds (expected values)
};

/// Longest time a scenario or a headless run may name: one day of run time.
constexpr double kMaxSeconds = 86400;

/// Reads `word` as a number of `kind`: the whole word must be the number (an optional sign, digits,
/// a point and an exponent; no hexadecimal, no "inf" or "nan"), finite and in range. False with
/// `why` saying what is wrong, the word quoted ("\"2.9\" is not a whole number from ...").
bool ReadNumber(std::string_view word, NumberKind kind, double& out, std::string& why);

/// True when `word` is written the way a number starts (a digit, or a sign or point before one) or
/// spells a non-finite value ("inf", "nan"): such a word meant as a number must read as one.
bool LooksLikeNumber(std::string_view word);

}  // namespace bm
