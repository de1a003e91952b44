/*
 * Gives fuzz targets a repeatable start for each input. What is costly or must stay fixed (the
 * scratch folder, the base settings, the started engine) sits in function-local statics made on
 * first use, while the world, store, random seed and input folder are reset on request. Targets
 * start the engine before they reset the world. A failure of the setup itself aborts the process,
 * so it cannot pass for a clean run.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "RegisterGameTypes.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"
#include "platform/math/Random.h"

namespace bm::fuzz {
namespace fs = std::filesystem;

namespace {

std::string MakeWorkDir() {
    if (const char* given = std::getenv("BM_FUZZ_TMPDIR"); given && *given) return given;
    std::string pattern = (fs::temp_directory_path() / "bm-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz: cannot make a scratch folder");
        std::abort();
    }
    // mkdtemp has put the real name into pattern by now. The exit handler captures nothing and
    // runs after this function has returned, so it needs a static copy, built before the handler
    // is registered so that it is destroyed after the handler runs.
    static std::string owned = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(owned, ec);
    });
    return pattern;
}

}  // namespace

std::string ContentDir() { return std::string(BM_SOURCE_DIR) + "/content"; }

void UseGameSettings() {
    static const nlohmann::json base = [] {
        std::string error;
        if (!Settings::LoadBase(ContentDir() + "/settings.json", error)) {
            std::fprintf(stderr, "fuzz: %s\n", error.c_str());
            std::abort();
        }
        return Settings::All();
    }();
    Settings::Set(base);
}

const std::string& WorkDir() {
    static const std::string dir = MakeWorkDir();
    return dir;
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    fs::path in = fs::path(WorkDir()) / "input";
    std::error_code ec;
    // Also removes files a reader left beside the previous input, which could change what this one
    // does.
    fs::remove_all(in, ec);
    fs::create_directories(in);
    std::string file = (in / name).string();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "fuzz: %s cannot be written\n", file.c_str());
        std::abort();
    }
    return file;
}

void WriteFile(const std::string& file, const std::string& text) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "fuzz: %s cannot be written\n", file.c_str());
        std::abort();
    }
}

void StartEngine(const std::string& contentRoot) {
    static bool started = false;
    // The first call's contentRoot stays in force; later ones are ignored.
    if (started) return;
    started = true;
    Log::SetEcho(false);
    EngineOptions o;
    o.headless = true;
    o.contentRoot = contentRoot;
    Engine::Init(o);
    RegisterGameTypes();
    Store::Instance().OpenInMemory();
}

void ResetWorld() {
    Engine::ResetWorld();
    Store::Instance().OpenInMemory();
    Store::Instance().DeleteAll();
    // A fixed seed makes an input draw the same random numbers on each run.
    Random::Seed(20261223);
    Log::Clear();
}

void RequireReason(bool ok, const std::string& error, const char* reader) {
    if (ok || !error.empty()) return;
    std::fprintf(stderr, "fuzz: %s refused the input without saying why\n", reader);
    std::abort();
}

}  // namespace bm::fuzz
