#include "platform/render/Texture.h"

#include <stb_image.h>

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
