#include "platform/audio/AlsaMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace bm {
namespace {

// libasound's snd_local_error_handler_t and snd_lib_error_set_local: a handler for the calling
// thread alone, which ALSA's default handler hands each message to instead of printing it. ALSA
// sets its own for the look-ups it means to keep quiet (the device hints), so those stay quiet,
// and nothing global changes under SDL's device watch thread. The library is reached through
// dlopen so that nothing links it; SDL already has it loaded (or loads the same copy later), and
// the handle is never closed.
using AlsaLocalHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  va_list args);
using AlsaSetLocal = AlsaLocalHandler (*)(AlsaLocalHandler handler);

AlsaSetLocal SetLocal() {
    static AlsaSetLocal set = [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        return lib ? reinterpret_cast<AlsaSetLocal>(dlsym(lib, "snd_lib_error_set_local")) : nullptr;
    }();
    return set;
}

constexpr size_t kKeptLimit = 100;
thread_local std::vector<std::string>* t_kept = nullptr;

void Keep(const char* file, int line, const char* function, int err, const char* fmt, va_list args) {
    if (!t_kept || t_kept->size() >= kKeptLimit) return;
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    // The same words as ALSA's own printing.
    std::string message = std::string("ALSA lib ") + (file ? file : "?") + ":" + std::to_string(line) + ":(" +
                          (function ? function : "?") + ") " + text;
    if (err) message += std::string(": ") + std::strerror(std::abs(err));
    t_kept->push_back(std::move(message));
}

}  // namespace

AlsaMessages::AlsaMessages() {
    AlsaSetLocal set = SetLocal();
    if (!set || t_kept) return;  // none here, or an outer one on this thread keeps them already
    t_kept = &kept_;
    previous_ = reinterpret_cast<void (*)()>(set(&Keep));
    holding_ = true;
}

void AlsaMessages::End() {
    if (!holding_) return;
    holding_ = false;
    SetLocal()(reinterpret_cast<AlsaLocalHandler>(previous_));
    t_kept = nullptr;
    for (const std::string& line : kept_) Log::Info(line);
    kept_.clear();
}

}  // namespace bm
