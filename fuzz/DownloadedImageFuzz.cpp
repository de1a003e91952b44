// Downloaded pictures (the cross-promotion's): bytes → the image decoder the downloads use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto texture = bm::Texture::FromEncoded(data, size, &error);
    bm::fuzz::RequireReason(texture != nullptr, error, "image decoder");
    return 0;
}
