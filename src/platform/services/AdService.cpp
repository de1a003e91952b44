/*
 * Plays the part of several ad SDKs by moving each requested ad through timed states, with
 * settings deciding how it answers. Request creates a slot and sets its answer time, Update
 * compares that time with the clock once a frame and calls the game's handlers, and Show and
 * Finish put a loaded ad up and end it. Slots live in a map by id, while a second map says which
 * id a new call for a network and format reaches, so a replaced ad can still play out. Handlers
 * may call back into the service, so the code copies what it needs from a slot before telling
 * them.
 */
#include "platform/services/AdService.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/core/ContextPart.h"
#include "platform/core/Log.h"
#include "platform/core/ServiceLog.h"
#include "platform/core/World.h"
#include "platform/device/Settings.h"
#include "platform/time/Time.h"

namespace bm {
namespace {

// Loading turns into Loaded or Failed in Update. Loaded becomes Showing, which Hide turns back to
// Loaded and Finish turns to Ended. A vendor ad that is still current goes from Ended straight to
// Loading again; other ended or failed ads wait for a new Request or a Dispose.
enum class SlotState { Loading, Loaded, Failed, Showing, Ended };

// The one ad a network holds for a format.
struct Slot {
    std::string network, format, unitId;
    SlotState state = SlotState::Loading;
    // One field serves both waits, so the state must be read with it. Any negative value means no
    // deadline, which relies on the clock itself not going below zero.
    double due = -1;  // when loading: the answer's time; when showing: the close time; -1 none
    double openedAt = 0;
    long order = 0;        // when it opened, for drawing order
    bool opening = false;  // shown; the SDK has yet to say so
    AdListener listener;
    // Finish calls this for "ostrel" ads, which get their result here instead of through the
    // listener's rewarded and closed handlers.
    std::function<void(AdService::ShowResult)> done;
};

struct FrameHook : EngineSystem {
    void PollInput() override { AdService::Update(); }
};

struct Runtime : ContextPart {
    FrameHook hook;
    std::set<std::string> initialised;
    // Can hold two ads of one network and format: the one still on screen and its replacement. A
    // map also keeps references to other slots valid while handlers add or remove entries.
    std::map<long, Slot> slots;           // every ad held, by id
    std::map<std::string, long> current;  // network + "/" + format: the ad a new call reaches
    long nextId = 0;
    bool windowed = false;
    long opened = 0;
};

Runtime& State() { return Installed<Runtime>::Get("the ad service"); }

// Due and opening times are stored as readings of this clock, so the windowed flag has to be set
// before any ad holds one; the two clocks start from different zeros.
double Now() {
    if (!State().windowed) return Time::unscaledTime;
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Key(const std::string& network, const std::string& format) { return network + "/" + format; }

// The ad a network holds for a format, or null.
Slot* Current(const std::string& network, const std::string& format) {
    Runtime& rt = State();
    auto c = rt.current.find(Key(network, format));
    if (c == rt.current.end()) return nullptr;
    auto it = rt.slots.find(c->second);
    return it == rt.slots.end() ? nullptr : &it->second;
}

// Settings of one format: the vendor's formats sit under "vendorVideo".
std::string SettingsPath(const std::string& network, const std::string& format) {
    return "/testAds/" + (network == "ostrel" ? std::string("vendorVideo") : network) + "/" + format;
}

// "rewardedVideo" is the vendor's name for the format others call "rewarded". Plain "video" earns
// no reward and gets no started call.
bool Rewarding(const std::string& format) { return format == "rewarded" || format == "rewardedVideo"; }
// Any format name other than these two counts as full screen, and so gets a closing time in Show.
bool FullScreen(const std::string& format) { return format != "banner" && format != "native"; }

// Keys in `extra` are written last and would replace network, format or event if they had the same
// name.
void Record(const std::string& network, const std::string& format, const std::string& event,
            nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json e = {{"network", network}, {"format", format}, {"event", event}};
    for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
    ServiceLog::Record("ads", std::move(e));
}

// Answers reach game code, which must not break the frame: a throwing handler is logged.
template <class F, class... A>
void Tell(const F& f, const char* what, A&&... args) {
    // An empty handler is skipped, so callers need not check. Pass a handler held outside the
    // slot, since the call may erase the slot it came from.
    if (!f) return;
    try {
        f(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        Log::Error(std::string("AdService: the ") + what + " handler failed: " + e.what());
    }
}

void StartLoad(Slot& s) {
    const std::string base = SettingsPath(s.network, s.format);
    std::string fill = Settings::String(base + "/fill", "load");
    if (fill != "load" && fill != "fail" && fill != "never") {
        Log::Error("settings: key \"" + base.substr(1) + "/fill\" is \"" + fill +
                   "\", not load, fail or never; this ad never answers");
        fill = "never";
    }
    // With the default of 1 second, a load started at 10.0 is due at 11.0. For "never" the due
    // time is -1, which Update passes over, so the ad stays Loading.
    s.state = SlotState::Loading;
    s.due = fill == "never" ? -1 : Now() + Settings::Number(base + "/loadSeconds", 1);
}

// The shown ad ends: the outcome decides whether a reward comes before the close.
void Finish(long key, const std::string& outcomeOverride = "") {
    Runtime& rt = State();
    auto it = rt.slots.find(key);
    if (it == rt.slots.end()) return;
    Slot& s = it->second;
    // Names, listener and callback are taken out first because the slot may be erased below,
    // leaving `s` dangling. Marking it Ended before any handler runs keeps a handler that calls
    // CloseFullScreen from ending the same ad twice.
    const std::string network = s.network, format = s.format;
    const std::string base = SettingsPath(network, format);
    AdListener listener = s.listener;
    auto done = std::move(s.done);
    s.state = SlotState::Ended;
    s.due = -1;
    s.done = nullptr;
    // An ad replaced while it was on screen goes once it has ended.
    auto c = rt.current.find(Key(network, format));
    const bool isCurrent = c != rt.current.end() && c->second == key;
    if (!isCurrent) rt.slots.erase(it);
    if (network == "ostrel") {
        const std::string outcome =
            outcomeOverride.empty() ? Settings::String(base + "/outcome", "finished") : outcomeOverride;
        // Any outcome other than "failed" or "skipped" counts as Finished, and so earns the reward
        // in "rewardedVideo".
        AdService::ShowResult result = outcome == "failed"    ? AdService::ShowResult::Failed
                                       : outcome == "skipped" ? AdService::ShowResult::Skipped
                                                              : AdService::ShowResult::Finished;
        if (format == "rewardedVideo" && result == AdService::ShowResult::Finished) Record(network, format, "reward");
        Record(network, format, "close", {{"outcome", outcome}});
        // Reloading comes before the callback, so a callback that requests or disposes of this
        // placement has the last word. A replaced ad is not reloaded, as its slot is already gone.
        if (isCurrent) StartLoad(rt.slots[key]);  // the vendor's SDK fills its placement again by itself
        Tell(done, "result", result);
        return;
    }
    // Formats without a reward record "close" whatever override was passed. For rewarded ones,
    // anything but "reward" closes without paying.
    const std::string outcome = !Rewarding(format)         ? "close"
                                : !outcomeOverride.empty() ? outcomeOverride
                                                           : Settings::String(base + "/outcome", "reward");
    if (Rewarding(format) && outcome == "reward") {
        Record(network, format, "reward", {{"amount", 1}, {"type", "coins"}});
        Tell(listener.rewarded, "reward", 1.0, std::string("coins"));
    }
    Record(network, format, "close", {{"outcome", outcome}});
    Tell(listener.closed, "close");
}

}  // namespace

void AdService::Initialize(const std::string& network, const std::string& id) {
    State().initialised.insert(network);
    Record(network, "", "initialize", {{"id", id}});
    // These requests carry no listener, so their loads show up in the record and through IsLoaded.
    // Initialising again replaces both placements.
    if (network == "ostrel")
        for (const char* placement : {"video", "rewardedVideo"}) Request(network, placement, id);
}

bool AdService::IsInitialized(const std::string& network) { return State().initialised.count(network) > 0; }

bool AdService::IsSupported(const std::string& network) {
    if (network == "ostrel") return Settings::Bool("/testAds/vendorVideo/supported", true);
    return true;
}

void AdService::Request(const std::string& network, const std::string& format, const std::string& unitId,
                        AdListener listener) {
    Record(network, format, "request", {{"id", unitId}});
    Runtime& rt = State();
    // The ad it replaces is dropped, unless it is on screen: that one plays to its end.
    if (Slot* old = Current(network, format); old && old->state != SlotState::Showing)
        rt.slots.erase(rt.current[Key(network, format)]);
    // A fresh id keeps the old ad apart from the new one. If ad 4 is on screen, the new one
    // becomes 5 and current points to 5; when 4 ends, Finish sees it is not current and erases it.
    const long id = ++rt.nextId;
    rt.current[Key(network, format)] = id;
    Slot& s = rt.slots[id];
    s.network = network;
    s.format = format;
    s.unitId = unitId;
    s.listener = std::move(listener);
    StartLoad(s);
}

bool AdService::IsLoaded(const std::string& network, const std::string& format) {
    Slot* s = Current(network, format);
    return s && s->state == SlotState::Loaded;
}

bool AdService::Show(const std::string& network, const std::string& format) { return Show(network, format, nullptr); }

bool AdService::Show(const std::string& network, const std::string& format, std::function<void(ShowResult)> done) {
    const std::string base = SettingsPath(network, format);
    // Checked before the lookup, so the throw happens even when no ad is loaded, and the slot is
    // left unchanged.
    if (Settings::Bool(base + "/throwOnShow", false)) {
        Record(network, format, "show", {{"shown", false}, {"threw", true}});
        throw std::runtime_error("AdService: " + network + " " + format + " threw during show");
    }
    Slot* found = Current(network, format);
    if (!found || found->state != SlotState::Loaded) {
        Record(network, format, "show", {{"shown", false}});
        return false;
    }
    Slot& s = *found;
    s.state = SlotState::Showing;
    s.openedAt = Now();
    s.order = ++State().opened;
    s.done = std::move(done);
    // An ad opened at 10 with the default 3 seconds closes at 13. Banners and native ads get no
    // closing time.
    s.due = FullScreen(format) ? s.openedAt + Settings::Number(base + "/showSeconds", 3) : -1;
    s.opening = true;  // like the SDKs, it tells of the opening at the next frame
    Record(network, format, "show", {{"shown", true}});
    return true;
}

void AdService::Hide(const std::string& network, const std::string& format) {
    Slot* s = Current(network, format);
    if (!s || s->state != SlotState::Showing) return;
    s->state = SlotState::Loaded;
    Record(network, format, "hide");
}

void AdService::Dispose(const std::string& network, const std::string& format) {
    Runtime& rt = State();
    auto c = rt.current.find(Key(network, format));
    if (c == rt.current.end()) return;
    // An ad on screen keeps its slot but loses its listener, so a full-screen one still runs to
    // its close without telling it. Finish then erases it, since the current entry is removed
    // below.
    if (Slot* s = Current(network, format); s && s->state == SlotState::Showing)
        s->listener = {};
    else
        rt.slots.erase(c->second);
    rt.current.erase(c);
}

void AdService::Update() {
    Runtime& rt = State();
    const double now = Now();
    // Handlers can add or erase slots, which would upset a direct walk over the map. Ids are
    // collected first and looked up again one by one; an ad requested by a handler waits for the
    // next Update.
    std::vector<long> keys;
    for (auto& [key, s] : rt.slots) keys.push_back(key);
    for (long key : keys) {
        auto it = rt.slots.find(key);
        if (it == rt.slots.end()) continue;  // an earlier answer disposed of it
        Slot& s = it->second;
        if (s.opening) {
            s.opening = false;
            AdListener listener = s.listener;
            const bool video = Rewarding(s.format);
            Tell(listener.opened, "open");
            if (video) Tell(listener.started, "start");
            // The opened and started handlers may have disposed of the ad, so it is looked up
            // again before its due time is read. With zero show seconds it opens and closes in
            // this same pass, in that order.
            it = rt.slots.find(key);
            if (it == rt.slots.end()) continue;
        }
        Slot& s2 = it->second;
        if (s2.due < 0 || s2.due > now) continue;
        if (s2.state == SlotState::Showing) {
            Finish(key);
        } else if (s2.state == SlotState::Loading) {
            const std::string base = SettingsPath(s2.network, s2.format);
            AdListener listener = s2.listener;
            // Cleared before the handler runs, so the load is answered once. A banner keeps this
            // -1 while it is up and so has no timed end.
            s2.due = -1;
            if (Settings::String(base + "/fill", "load") == "fail") {
                const std::string error = Settings::String(base + "/error", "No fill");
                s2.state = SlotState::Failed;
                Record(s2.network, s2.format, "load", {{"loaded", false}, {"error", error}});
                Tell(listener.failed, "failure", error);
            } else {
                s2.state = SlotState::Loaded;
                Record(s2.network, s2.format, "load", {{"loaded", true}});
                // A banner shows itself as soon as it has loaded, as the SDK's banner view does.
                if (s2.format == "banner") {
                    s2.state = SlotState::Showing;
                    s2.order = ++rt.opened;
                    s2.openedAt = now;
                    Record(s2.network, s2.format, "show", {{"shown", true}});
                }
                Tell(listener.loaded, "load");
            }
        }
    }
}

AdService::NativeContent AdService::Native(const std::string&) {
    return {"Brindlemoor Test Ads", "Played by 12,000 people", "A sample ad from the test service.", "Sponsored",
            "Install"};
}

std::vector<AdService::Shown> AdService::OnScreen() {
    std::vector<std::pair<long, Shown>> up;
    const double now = Now();
    for (auto& [key, s] : State().slots) {
        if (s.state != SlotState::Showing) continue;
        // An ad opened at 10 and due at 13 reports, at 11, elapsed 1 and duration 3.
        Shown v{s.network, s.format, now - s.openedAt, s.due < 0 ? 0 : s.due - s.openedAt, Rewarding(s.format)};
        up.emplace_back(s.order, v);
    }
    // The map runs in order of request, which can differ from the order of opening, so the list is
    // sorted by the opening counter.
    std::sort(up.begin(), up.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Shown> out;
    for (auto& [order, v] : up) out.push_back(v);
    return out;
}

bool AdService::FullScreenUp() {
    for (auto& [key, s] : State().slots)
        if (s.state == SlotState::Showing && FullScreen(s.format)) return true;
    return false;
}

void AdService::CloseFullScreen(const std::string& outcome) {
    long top = -1, order = -1;
    for (auto& [key, s] : State().slots)
        if (s.state == SlotState::Showing && FullScreen(s.format) && s.order > order) {
            order = s.order;
            top = key;
        }
    if (top < 0) return;
    const Slot& s = State().slots[top];
    // Covers a close that arrives after the time is up but before Update has ended the ad: the
    // empty outcome makes Finish read the settings, so a fully watched ad can still earn its
    // reward.
    const bool ranItsTime = s.due >= 0 && Now() >= s.due;
    // Finish matches "skipped" by name for the vendor, where an unknown word would count as
    // finished.
    const std::string vendorSkip = s.network == "ostrel" ? "skipped" : "skip";
    Finish(top, !outcome.empty() ? outcome : ranItsTime ? "" : vendorSkip);
}

void AdService::SetWindowed(bool on) { State().windowed = on; }

EngineSystem& AdService::System() { return State().hook; }

std::unique_ptr<ContextPart> AdService::MakeState() { return ContextPart::Make<Runtime>(); }

void AdService::Reset() {
    // The id counter and the clock choice are kept, so an id from before the reset cannot match a
    // later ad.
    Runtime& rt = State();
    rt.initialised.clear();
    rt.slots.clear();
    rt.current.clear();
    rt.opened = 0;
}

}  // namespace bm
