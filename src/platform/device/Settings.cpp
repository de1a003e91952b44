/*
 * Keeps the game's settings as one JSON object in memory and answers typed lookups from it. A base
 * file replaces the object after a range check; an override is merged into a copy, the merged
 * result is checked, and the copy then takes the object's place. A failed load or override
 * therefore leaves both the settings and the revision number untouched. The base has to be loaded
 * before overrides, because a merge accepts few keys that the base lacks.
 */
#include "platform/device/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/TextFile.h"

namespace bm {
namespace {
// Starts as an empty object, so lookups made before any load give their fallbacks.
nlohmann::json& Current() {
    static nlohmann::json j = nlohmann::json::object();
    return j;
}

uint64_t g_revision = 0;

bool ReadFile(const std::string& file, nlohmann::json& out, std::string& error) {
    if (!ReadJsonFile(file, out, error)) return false;
    // An array or a bare number is valid JSON too, but merging and range checks go by key and need
    // an object at the top.
    if (!out.is_object()) {
        error = file + ": settings must be a JSON object";
        return false;
    }
    return true;
}

// Keys a test-ad network or format may carry even where the base file leaves them out.
bool AllowedNewKey(const std::string& path, const std::string& key) {
    static const std::vector<std::string> formats = {"banner", "interstitial",  "rewarded", "native",
                                                     "video",  "rewardedVideo", "supported"};
    static const std::vector<std::string> formatKeys = {"fill",    "loadSeconds", "showSeconds",
                                                        "outcome", "error",       "throwOnShow"};
    // The number of dots tells the level: "testAds.admob" has one, so a format name may be added
    // there; "testAds.admob.banner" has two, so a format's key may. The prefix test includes the
    // dot, so a new network directly under "testAds" is refused.
    int depth = 0;
    if (path.rfind("testAds.", 0) != 0) return false;
    for (char c : path) depth += c == '.';
    const auto& list = depth == 1 ? formats : (depth == 2 ? formatKeys : std::vector<std::string>{});
    return std::find(list.begin(), list.end(), key) != list.end();
}

// Merges `over` into `base`, refusing keys the base does not have. A base value of null takes
// any value; two objects merge key by key; otherwise the kinds must agree.
bool Merge(nlohmann::json& base, const nlohmann::json& over, const std::string& path, std::string& error) {
    // A failure partway leaves the earlier keys already merged into `base`, so the caller must
    // pass a copy it can throw away.
    for (auto it = over.begin(); it != over.end(); ++it) {
        std::string key = path.empty() ? it.key() : path + "." + it.key();
        if (!base.contains(it.key())) {
            if (!AllowedNewKey(path, it.key())) {
                error = "unknown key \"" + key + "\"";
                return false;
            }
            // The placeholder lets the new key pass the kind test below. A new "native" object
            // starts empty and is merged key by key, so its "loadSeconds" still has to pass
            // AllowedNewKey.
            base[it.key()] = it.value().is_object() ? nlohmann::json::object() : nlohmann::json(nullptr);
        }
        auto& b = base[it.key()];
        const auto& o = it.value();
        if (b.is_object() && o.is_object()) {
            if (!Merge(b, o, key, error)) return false;
        } else if (b.is_null() || o.is_null() || (b.is_number() && o.is_number()) || b.type() == o.type()) {
            // The value is replaced whole, arrays included. A null from the override blanks the
            // key, and At then answers with its fallback.
            b = o;
        } else {
            error = "key \"" + key + "\" has the wrong kind of value";
            return false;
        }
    }
    return true;
}
// Every numeric setting and the values it may take ("*" stands for any one key). A value outside
// its range stops the start with the key named: a cap of 1e300 bytes, say, is a mistake, not a wish.
struct Range {
    const char* path;
    // Both ends belong to the range.
    double min, max;
    bool whole;
};
// A number whose path matches no row is refused by CheckRanges, so a new numeric setting needs a
// row here before a file may carry it.
constexpr Range kRanges[] = {
    {"http.timeoutSeconds", 1, 300, false},
    {"http.maxBodyBytes", 1024, 64 << 20, true},
    {"testAds.*.*.loadSeconds", 0, 3600, false},
    {"testAds.*.*.showSeconds", 0, 3600, false},
    {"analytics.outboxMaxEvents", 100, 10000000, true},
    {"analytics.batchSize", 1, 10000, true},
    {"analytics.retry.firstSeconds", 0.01, 3600, false},
    {"analytics.retry.maxSeconds", 0.01, 86400, false},
    {"audio.musicVolume", 0, 1, false},
    {"audio.effectsVolume", 0, 1, false},
};

// Compares one dotted segment at a time. "testAds.*.*.loadSeconds" matches
// "testAds.admob.banner.loadSeconds", each "*" standing for exactly one segment.
bool PathMatches(std::string_view pattern, std::string_view path) {
    while (!pattern.empty() && !path.empty()) {
        const size_t pd = pattern.find('.'), qd = path.find('.');
        const std::string_view p = pattern.substr(0, pd), q = path.substr(0, qd);
        if (p != "*" && p != q) return false;
        // Both sides must reach their last segment together; otherwise "http" would match the
        // start of a longer path.
        if ((pd == std::string_view::npos) != (qd == std::string_view::npos)) return false;
        if (pd == std::string_view::npos) return true;
        pattern.remove_prefix(pd + 1);
        path.remove_prefix(qd + 1);
    }
    return pattern.empty() && path.empty();
}

std::string Number(double v) {
    char buf[32];
    // Ten digits show 67108864 in full, where the default six would give 6.71089e+07 in the error
    // message.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Checks every number of the merged settings against its range.
bool CheckRanges(const nlohmann::json& j, const std::string& path, std::string& error) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = path.empty() ? it.key() : path + "." + it.key();
        const auto& v = it.value();
        if (v.is_object()) {
            if (!CheckRanges(v, key, error)) return false;
            continue;
        }
        if (!v.is_number()) continue;
        const Range* range = nullptr;
        for (const Range& r : kRanges)
            if (PathMatches(r.path, key)) range = &r;
        if (!range) {
            error = "key \"" + key + "\" takes no number";
            return false;
        }
        const double d = v.get<double>();
        // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
        // as well. A batchSize of 2.5 lies in range but differs from its floor, 2, and fails as
        // not whole.
        if (!(d >= range->min && d <= range->max) || (range->whole && d != std::floor(d))) {
            error = "key \"" + key + "\" is " + Number(d) + "; it takes " + (range->whole ? "a whole number " : "") +
                    "from " + Number(range->min) + " to " + Number(range->max);
            return false;
        }
    }
    return true;
}
}  // namespace

bool Settings::LoadBase(const std::string& file, std::string& error) {
    nlohmann::json j;
    if (!ReadFile(file, j, error)) return false;
    std::string e;
    // The messages of CheckRanges name only the key, so the file is put in front here.
    if (!CheckRanges(j, "", e)) {
        error = file + ": " + e;
        return false;
    }
    Current() = std::move(j);
    ++g_revision;
    return true;
}

bool Settings::ApplyOverride(const std::string& file, std::string& error) {
    nlohmann::json j;
    if (!ReadFile(file, j, error)) return false;
    return ApplyOverrideJson(j, file, error);
}

bool Settings::ApplyOverrideJson(const nlohmann::json& doc, const std::string& where, std::string& error) {
    nlohmann::json merged = Current();  // all or nothing: a bad key leaves the settings as they were
    std::string e;
    // The ranges are checked on the merged whole, after the merge has accepted every key.
    if (!Merge(merged, doc, "", e) || !CheckRanges(merged, "", e)) {
        error = where + ": " + e;
        return false;
    }
    Current() = std::move(merged);
    ++g_revision;
    return true;
}

// This refers to the live object: references taken to values inside it do not survive the next
// load, override or Set.
const nlohmann::json& Settings::All() { return Current(); }

nlohmann::json Settings::At(const std::string& pointer, const nlohmann::json& fallback) {
    try {
        // A malformed pointer, such as one without its leading slash, throws here and ends in the
        // fallback like an absent key.
        auto p = nlohmann::json::json_pointer(pointer);
        if (!Current().contains(p)) return fallback;
        const auto& v = Current().at(p);
        return v.is_null() ? fallback : v;
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

std::string Settings::String(const std::string& pointer, const std::string& fallback) {
    auto v = At(pointer);
    // A value of another kind gives the fallback too, without a log line; Number and Bool work the
    // same way.
    return v.is_string() ? v.get<std::string>() : fallback;
}
double Settings::Number(const std::string& pointer, double fallback) {
    auto v = At(pointer);
    return v.is_number() ? v.get<double>() : fallback;
}
bool Settings::Bool(const std::string& pointer, bool fallback) {
    auto v = At(pointer);
    return v.is_boolean() ? v.get<bool>() : fallback;
}
void Settings::Set(nlohmann::json all) {
    // Neither keys nor ranges are checked on this path; the given JSON is taken as it is.
    Current() = std::move(all);
    ++g_revision;
}
uint64_t Settings::Revision() { return g_revision; }

}  // namespace bm
