// Settings override files: bytes → Settings::ApplyOverride over the game's own settings.json, as
// `--settings` and `settings-file` read them. Settings that take are read back and written out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "platform/device/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    fuzz::UseGameSettings();
    std::string file = fuzz::WriteInput("override.json", data, size);
    std::string error;
    bool ok = Settings::ApplyOverride(file, error);
    fuzz::RequireReason(ok, error, "the settings reader");
    if (ok) {
        std::string text = Settings::All().dump(2);
        Settings::String("/webHost");
        Settings::Number("/http/timeoutSeconds");
        Settings::Bool("/developmentBuild");
        Settings::At("/testAds/admob/banner/fill");
    }
    return 0;
}
