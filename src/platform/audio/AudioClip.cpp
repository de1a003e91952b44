/*
 * Finds sound clips by asset name and works out their format and length from the WAV header,
 * without reading samples. Find looks in a cache shared by the whole program, and on a miss builds
 * the path, has ReadHeader parse the file and stores the result, failures included. The clips are
 * owned by that cache, so the pointers Find returns hold until ClearCache.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace bm {
namespace {

// The transparent comparison lets Find look up a string_view without building a string first.
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> c;
    return c;
}

// Little-endian, as WAV stores its numbers: bytes 44 AC 00 00 (hex) give 44100. The top byte is
// cast before the shift because 0x80 or more moved up 24 bits does not fit a signed int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool AudioClip::ReadHeader(const std::string& path, AudioClip& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    unsigned char riff[12];
    if (!f.read(reinterpret_cast<char*>(riff), 12) || std::string(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(riff + 8), 4) != "WAVE") {
        error = path + " is not a WAV file";
        return false;
    }
    int format = 0, bits = 0;
    uint32_t dataBytes = 0;
    bool haveFormat = false, haveData = false;
    unsigned char chunk[8];
    // Walk the chunks; anything besides "fmt " and "data" (lists, cue points) is skipped.
    while (!haveData && f.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string id(reinterpret_cast<char*>(chunk), 4);
        uint32_t size = U32(chunk + 4);
        if (id == "fmt ") {
            if (size < 16) break;
            unsigned char fmt[16];
            if (!f.read(reinterpret_cast<char*>(fmt), 16)) break;
            format = U16(fmt);
            out.channels = U16(fmt + 2);
            out.sampleRate = static_cast<int>(U32(fmt + 4));
            bits = U16(fmt + 14);
            haveFormat = true;
            // Formats other than plain PCM may have a longer chunk; the rest is skipped. Chunks
            // are padded to an even size, hence the extra byte after an odd one.
            f.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            dataBytes = size;
            haveData = true;
        } else {
            f.seekg(size + (size & 1), std::ios::cur);
        }
    }
    // 1 is integer PCM, 3 float PCM, 0xFFFE the extensible form of either.
    if (!haveFormat || !haveData || (format != 1 && format != 3 && format != 0xFFFE) || out.channels <= 0 ||
        out.sampleRate <= 0 || bits <= 0 || bits % 8 != 0) {
        error = path + " is not a PCM WAV file";
        return false;
    }
    out.path = path;
    // Bytes divided by bytes per second: 88200 bytes of mono 16-bit sound at 44100 Hz last 88200 /
    // (44100 * 1 * 2) = 1 second.
    out.seconds = static_cast<double>(dataBytes) / (static_cast<double>(out.sampleRate) * out.channels * (bits / 8));
    return true;
}

const AudioClip* AudioClip::Find(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::string file(name);
    // The size test comes first because size() - 4 would wrap around on a shorter name.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".wav") != 0) file += ".wav";
    const std::string& root = SceneManager::Get().ContentRoot();
    std::string path = (root.empty() ? std::string("content") : root) + "/sounds/" + file;
    auto clip = std::make_unique<AudioClip>();
    std::string error;
    if (!AudioClip::ReadHeader(path, *clip, error)) {
        Log::Error("sound clip \"" + std::string(name) + "\": " + error);
        cache[std::string(name)] = nullptr;  // reported once
        return nullptr;
    }
    clip->name = std::string(name);
    return (cache[std::string(name)] = std::move(clip)).get();
}

void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace bm
