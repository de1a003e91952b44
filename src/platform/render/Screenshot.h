#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bm {

/// Saves drawn frames as PNG files.
class Screenshot {
public:
    /// Draws the current state offscreen at `width` x `height` and writes it to `file`; false with
    /// `error` set when drawing is unavailable or the file cannot be written.
    static bool Take(const std::string& file, int width, int height, std::string* error = nullptr);
    /// Writes RGBA pixels (top row first) as a PNG file; false with `error` set on failure.
    static bool SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
                        std::string* error = nullptr);
};

}  // namespace bm
