/*
 * Turns the renderer's offscreen read-back into a PNG on disk: Take fetches the pixels and passes
 * them to SavePng, which also works alone on a caller's own buffer.
 */
#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include "platform/render/RenderSystem.h"

namespace bm {

bool Screenshot::Take(const std::string& file, int width, int height, std::string* error) {
    std::vector<uint8_t> rgba;
    if (!RenderSystem::Get().RenderToImage(width, height, rgba)) {
        if (error) *error = "drawing is not available (no GL context)";
        return false;
    }
    return SavePng(file, width, height, rgba, error);
}

bool Screenshot::SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
                         std::string* error) {
    // Casting width first does the product in size_t rather than int; a 2x2 picture needs 16
    // bytes, and a longer buffer passes with its tail unused.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        if (error) *error = "no pixels to save";
        return false;
    }
    // The last argument is the row stride in bytes: rows are packed without padding, so 100 pixels
    // take 400.
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace bm
