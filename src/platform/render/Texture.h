#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bm {

/// An RGBA image (8 bits a channel, top row first) that materials and UI images draw with.
/// The pixels stay on the CPU; the renderer uploads them on first use and again after a change.
class Texture {
public:
    /// Texture from content/textures/NAME.png (or .jpg), shared by name; nullptr with `error` set
    /// when the file is missing or not an image.
    static std::shared_ptr<Texture> Load(const std::string& name, std::string* error = nullptr);
    /// Most pixels an encoded image may decode to (16 Mpixel, 64 MiB of RGBA).
    static constexpr long long kMaxEncodedPixels = 4096LL * 4096;
    /// Decodes a PNG or JPEG file held in memory (a download, a model's picture); nullptr with `error`
    /// set when it is neither or would decode to more than kMaxEncodedPixels. Safe to call from any thread.
    static std::shared_ptr<Texture> FromEncoded(const void* bytes, size_t size, std::string* error = nullptr);
    /// Texture from raw RGBA pixels (`width * height * 4` bytes).
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    /// Makes a texture made at run time (a downloaded picture) available under `name`, so UI images
    /// and materials can name it; it stays until replaced or the cache is cleared.
    static void Provide(const std::string& name, std::shared_ptr<Texture> texture);
    /// The texture under `name` if it is loaded or provided already (never reads a file); else nullptr.
    static std::shared_ptr<Texture> Cached(const std::string& name);
    /// Forgets the shared textures loaded or provided by name (tests, scene reloads with changed files).
    static void ClearCache();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    /// Name it was loaded under (empty for generated and downloaded textures).
    const std::string& name() const { return name_; }
    /// Replaces the pixels; the renderer uploads them again.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    /// Counts changes so the renderer knows when to upload again.
    uint32_t version() const { return version_; }

private:
    std::string name_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
    uint32_t version_ = 1;
};

}  // namespace bm
