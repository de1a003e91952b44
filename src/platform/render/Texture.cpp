#include "platform/render/Texture.h"

#include <stb_image.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include "platform/core/SceneManager.h"

namespace bm {
namespace {
std::map<std::string, std::weak_ptr<Texture>>& Cache() {
    static std::map<std::string, std::weak_ptr<Texture>> c;
    return c;
}
// Textures made at run time have no file to be read again from, so they are held here.
std::map<std::string, std::shared_ptr<Texture>>& Provided() {
    static std::map<std::string, std::shared_ptr<Texture>> p;
    return p;
}
}  // namespace

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->SetPixels(width, height, std::move(rgba));
    return t;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        // A wrong buffer becomes a 1x1 white pixel rather than a read past its end.
        width = height = 1;
        rgba = {255, 255, 255, 255};
    }
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
    ++version_;
}

namespace {

// Reads a big-endian 32-bit number.
uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A PNG's pixel data must inflate, cleanly, to no more than its header's size implies. The image
// decoder trusts the stream and grows its buffer without bound, so a kilobyte of crafted data could
// make it ask for gigabytes; the stream is inflated here first into a small scratch buffer, only
// counting. Returns an empty string when the data is sound, else what is wrong.
std::string CheckPngData(const unsigned char* b, size_t size) {
    size_t pos = 8;
    uint32_t w = 0, h = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "picture data cannot be checked";
    unsigned char scratch[1 << 15];
    unsigned long long produced = 0, limit = 0;
    bool header = false, ended = false;
    std::string fault;
    while (fault.empty() && pos + 12 <= size) {
        const uint32_t length = Be32(b + pos);
        const unsigned char* type = b + pos + 4;
        if (length > size - pos - 12) {
            fault = "a PNG chunk runs past the end of the file";
            break;
        }
        const unsigned char* data = b + pos + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            w = Be32(data), h = Be32(data + 4), bitDepth = data[8], colourType = data[9], interlace = data[12];
            const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
            const unsigned long long rowBytes = (static_cast<unsigned long long>(w) * channels * bitDepth + 7) / 8;
            // Interlaced pictures carry a filter byte per row of each of their seven passes.
            limit = static_cast<unsigned long long>(h) * (1 + rowBytes) + (interlace ? 8ull * h + 64 : 0);
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0 && header && !ended) {
            z.next_in = const_cast<unsigned char*>(data);
            z.avail_in = length;
            while (z.avail_in > 0 && fault.empty() && !ended) {
                z.next_out = scratch;
                z.avail_out = sizeof scratch;
                const int rc = inflate(&z, Z_NO_FLUSH);
                produced += sizeof scratch - z.avail_out;
                if (produced > limit)
                    fault = "the picture's data is larger than its size";
                else if (rc == Z_STREAM_END)
                    ended = true;
                else if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_in == 0))
                    fault = "the picture's data is damaged";
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + static_cast<size_t>(length);
    }
    inflateEnd(&z);
    return fault;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromEncoded(const void* bytes, size_t size, std::string* error) {
    // Only PNG and JPEG reach the decoder: they are what pictures from the web and from models are,
    // and the decoder's other formats (its PNM reader among them) read past the end of short files.
    const auto* b = static_cast<const unsigned char*>(bytes);
    const bool png = size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    if (!png && !jpeg) {
        if (error) *error = "not a readable image (only PNG and JPEG are read)";
        return nullptr;
    }
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = "picture file too large";
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // A small file may announce a huge picture; refuse it before decoding asks for the memory.
    if (stbi_info_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h, &n) &&
        static_cast<long long>(w) * h > kMaxEncodedPixels) {
        if (error) *error = "picture too large (" + std::to_string(w) + "x" + std::to_string(h) + " pixels)";
        return nullptr;
    }
    if (png) {
        const std::string fault = CheckPngData(b, size);
        if (!fault.empty()) {
            if (error) *error = "not a readable image (" + fault + ")";
            return nullptr;
        }
    }
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(px));
}

void Texture::Provide(const std::string& name, std::shared_ptr<Texture> texture) {
    if (texture) texture->name_ = name;
    Provided()[name] = texture;
    Cache()[name] = texture;
}

std::shared_ptr<Texture> Texture::Cached(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second.lock();
    return nullptr;
}

std::shared_ptr<Texture> Texture::Load(const std::string& name, std::string* error) {
    if (auto t = Cached(name)) return t;
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SceneManager::Get().ContentRoot()) / "textures";
    fs::path file;
    for (const char* ext : {".png", ".jpg", ""}) {
        fs::path p = dir / (name + ext);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) {
            file = p;
            break;
        }
    }
    if (file.empty()) {
        if (error) *error = "texture \"" + name + "\" not found in " + dir.string();
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = "texture \"" + file.string() + "\" is not a readable image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    auto t = FromPixels(w, h, std::move(px));
    t->name_ = name;
    Cache()[name] = t;
    return t;
}

void Texture::ClearCache() {
    Cache().clear();
    Provided().clear();
}

}  // namespace bm
