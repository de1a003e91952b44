#pragma once
#include <string>
#include <vector>

namespace bm {

/// While one of these lives, what ALSA would print on this thread's stderr (each step of a failed
/// device look-up: eight lines on a machine without a sound card) is kept instead; when it ends, the
/// kept lines go to the log as info lines (the log file and --verbose show them) and ALSA prints as
/// before. Other threads are not touched. Does nothing where there is no ALSA library.
class AlsaMessages {
public:
    AlsaMessages();
    ~AlsaMessages() { End(); }
    AlsaMessages(const AlsaMessages&) = delete;
    AlsaMessages& operator=(const AlsaMessages&) = delete;

    /// Logs the kept lines and gives ALSA its own printing back now (the destructor does it otherwise).
    void End();

private:
    bool holding_ = false;
    void (*previous_)() = nullptr;  ///< the thread's ALSA handler before this one (usually none)
    std::vector<std::string> kept_;
};

}  // namespace bm
