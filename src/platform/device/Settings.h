#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace bm {

/// The game's settings: content/settings.json, with the keys of an override file laid over it.
/// An override may name only keys the base file has; objects merge key by key.
class Settings {
public:
    /// Reads the base settings file; false with `error` naming the file when it is unreadable.
    static bool LoadBase(const std::string& file, std::string& error);
    /// Lays an override file over the current settings; false with `error` naming the file and key.
    static bool ApplyOverride(const std::string& file, std::string& error);
    /// Lays override JSON over the current settings (tests).
    static bool ApplyOverrideJson(const nlohmann::json& doc, const std::string& where, std::string& error);
    /// The merged settings.
    static const nlohmann::json& All();
    /// Value at a JSON pointer ("/testAds/admob/banner/fill"), or `fallback` when absent or null.
    static nlohmann::json At(const std::string& pointer, const nlohmann::json& fallback = nullptr);
    static std::string String(const std::string& pointer, const std::string& fallback = "");
    static double Number(const std::string& pointer, double fallback = 0);
    static bool Bool(const std::string& pointer, bool fallback = false);
    /// Replaces all settings (tests).
    static void Set(nlohmann::json all);
    /// Goes up by one at every change of the settings (base loaded, override laid over, Set), so
    /// a typed copy of some of them knows when to read them again.
    static uint64_t Revision();
};

}  // namespace bm
