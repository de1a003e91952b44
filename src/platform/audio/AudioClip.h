#pragma once
#include <string>
#include <string_view>

namespace bm {

/// A sound clip: a WAV file in the content's sounds folder ("click" is content/sounds/click.wav).
/// Only its header is read here (length, format); the sound output loads the samples itself.
class AudioClip {
public:
    std::string name;    ///< asset name as written in data ("click")
    std::string path;    ///< the file
    double seconds = 0;  ///< length
    int sampleRate = 0;  ///< samples per second
    int channels = 0;    ///< 1 mono, 2 stereo

    /// The clip of that asset name (with or without ".wav"), read once and kept; nullptr with a
    /// log line when the file is missing or is not a PCM WAV file.
    static const AudioClip* Find(std::string_view name);
    /// Reads a WAV file's header; false with `error` when it cannot be used.
    static bool ReadHeader(const std::string& path, AudioClip& out, std::string& error);
    /// Forgets every clip read so far (the content folder changed).
    static void ClearCache();
};

}  // namespace bm
