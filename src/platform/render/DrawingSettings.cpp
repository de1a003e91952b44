/*
 * Turns the settings document into typed drawing options and keeps the result until the settings'
 * revision changes. Read starts from the struct's defaults, and its helpers overwrite a field only
 * when they find a usable value, so one bad entry leaves the other fields unaffected.
 */
#include "platform/render/DrawingSettings.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/device/Settings.h"

namespace bm {
namespace {

// The value at all[group][key], or nullptr when there is none.
const nlohmann::json* Find(const nlohmann::json& all, const char* group, const char* key) {
    if (!all.is_object()) return nullptr;
    auto g = all.find(group);
    if (g == all.end() || !g->is_object()) return nullptr;
    auto v = g->find(key);
    // The pointer leads into the caller's document, so it is good only while that document lives
    // unchanged.
    return v == g->end() ? nullptr : &*v;
}

void ReadBool(const nlohmann::json& all, const char* group, const char* key, bool& field) {
    if (const nlohmann::json* v = Find(all, group, key); v && v->is_boolean()) field = v->get<bool>();
}

// A word of the settings into its enumerator; a word not in `words` leaves the field as it is.
template <typename Enum, size_t N>
void ReadWord(const nlohmann::json& all, const char* group, const char* key,
              const std::pair<const char*, Enum> (&words)[N], Enum& field) {
    const nlohmann::json* v = Find(all, group, key);
    if (!v || !v->is_string()) return;
    // get_ref throws on a value of another type, which the string check above rules out.
    const std::string& word = v->get_ref<const std::string&>();
    for (const auto& [name, value] : words)
        if (word == name) field = value;
}

constexpr std::pair<const char*, Antialias> kAntialias[] = {
    {"off", Antialias::off}, {"msaa2", Antialias::msaa2}, {"msaa4", Antialias::msaa4}, {"fxaa", Antialias::fxaa}};
constexpr std::pair<const char*, ShadowFilter> kShadowFilter[] = {{"hard", ShadowFilter::hard},
                                                                  {"pcf", ShadowFilter::pcf}};

}  // namespace

DrawingSettings DrawingSettings::Read(const nlohmann::json& all) {
    DrawingSettings d;
    ReadWord(all, "render", "antialias", kAntialias, d.antialias);
    ReadWord(all, "render", "shadowFilter", kShadowFilter, d.shadowFilter);
    ReadBool(all, "render", "groundTextures", d.groundTextures);
    ReadBool(all, "ui", "shadows", d.uiShadows);
    return d;
}

const DrawingSettings& DrawingSettings::Current() {
    static DrawingSettings current;
    // Starts at the largest 64-bit value, so the first call reads the settings at any lower
    // revision, 0 included.
    static uint64_t readAt = ~uint64_t{0};
    if (readAt != Settings::Revision()) {
        current = Read(Settings::All());
        readAt = Settings::Revision();
    }
    // Callers share this one object, and a later call may overwrite it in place; copy it to
    // compare old settings with new.
    return current;
}

}  // namespace bm
