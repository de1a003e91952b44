#include "platform/services/AnalyticsService.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/core/ContextPart.h"
#include "platform/core/ServiceLog.h"
#include "platform/core/World.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSender.h"

namespace bm {
namespace {

// The store key by which the player agreed to the privacy policy; nothing leaves before it is 1.
constexpr const char* kConsentKey = "PolicyAgreed";
constexpr std::int64_t kDefaultMaxEvents = 100000;

// How often the run's open session notes the time, so that after a crash the next start knows
// about how long it lasted.
constexpr double kSessionSeenEvery = 10;

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

void NoteSessionSeen();

// Brings the log lines of the outbox's and the sender's threads to the main thread once a frame.
class SenderLogSystem : public EngineSystem {
public:
    void FrameEnded() override {
        AnalyticsService::FlushLog();
        NoteSessionSeen();
    }
};

struct Runtime : ContextPart {
    bool facebookInitialized = false;
    bool started = false;
    std::shared_ptr<AnalyticsOutbox> outbox;
    std::unique_ptr<AnalyticsSender> sender;
    std::string session;
    std::int64_t sessionNumber = 0;
    double sessionStart = 0, sessionSeen = 0;  // seconds since 1970
    SenderLogSystem logSystem;
};

Runtime& State() { return Installed<Runtime>::Get("the analytics service"); }

std::string OpenSessionText(const Runtime& rt) {
    return nlohmann::json{
        {"session", rt.session}, {"number", rt.sessionNumber}, {"start", rt.sessionStart}, {"seen", rt.sessionSeen}}
        .dump();
}

void NoteSessionSeen() {
    Runtime& rt = State();
    if (!rt.outbox || rt.session.empty()) return;
    const double now = Now();
    if (now - rt.sessionSeen < kSessionSeenEvery) return;
    rt.sessionSeen = now;
    rt.outbox->SetMeta("openSession", OpenSessionText(rt));
}

// The end of a session for GameAnalytics, with its length in whole seconds.
void QueueSessionEnd(AnalyticsOutbox& box, const std::string& session, std::int64_t number, double start, double end) {
    const double length = std::isfinite(end - start) ? std::clamp(end - start, 0.0, 1e9) : 0.0;
    box.Add("gameAnalytics",
            {{"kind", "sessionEnd"},
             {"name", ""},
             {"value", static_cast<std::int64_t>(std::llround(length))},
             {"fields", {{"sessionNum", number}}}},
            end, session);
}

// A session the last run left open (it was killed or crashed) ends now, as long as it was last seen.
void EndLeftSession(AnalyticsOutbox& box) {
    const nlohmann::json left = nlohmann::json::parse(box.Meta("openSession"), nullptr, false);
    if (!left.is_object()) return;
    auto number = [&](const char* key) -> const nlohmann::json* {
        auto it = left.find(key);
        return it != left.end() && it->is_number() ? &*it : nullptr;
    };
    auto session = left.find("session");
    const nlohmann::json *n = number("number"), *start = number("start"), *seen = number("seen");
    if (session == left.end() || !session->is_string() || !n || !n->is_number_integer() || !start || !seen) return;
    QueueSessionEnd(box, session->get<std::string>(), n->get<std::int64_t>(), start->get<double>(),
                    seen->get<double>());
}

// An empty result means an outbox in memory. An absolute name is used as it is, and a relative one
// is placed beside the store: "events.db" with the store "data/save.json" gives "data/events.db".
std::string OutboxPath() {
    std::string name = Settings::String("/analytics/outbox");
    if (name.empty()) return {};
    std::filesystem::path p(name);
    if (p.is_absolute()) return name;
    std::string store = Store::Instance().Path();
    if (store.empty()) return {};
    return (std::filesystem::path(store).parent_path() / p).string();
}

// Start must come first, since it creates the outbox, and Wake last, so that the sender finds the
// event already written. Without a collector there is no sender, and the event just stays queued.
void Queue(const char* service, const nlohmann::json& body) {
    Runtime& rt = State();
    AnalyticsService::Start();
    rt.outbox->Add(service, body, Now(), rt.session);
    if (rt.sender) rt.sender->Wake();
}

// The SDK initialise calls pass false for `queued`: they appear in the service record but are not
// sent as events.
void Event(const char* service, const char* kind, const std::string& name, nlohmann::json value = nullptr,
           nlohmann::json fields = nlohmann::json::object(), bool queued = true) {
    // The queued body is the record without its service, which the outbox keeps in a column.
    nlohmann::json e = {{"kind", kind}, {"name", name}, {"value", std::move(value)}, {"fields", std::move(fields)}};
    if (queued) Queue(service, e);
    e["service"] = service;
    ServiceLog::Record("analytics", std::move(e));
}

}  // namespace

const char* ProgressionName(AnalyticsService::Progression p) {
    switch (p) {
        case AnalyticsService::Progression::Start:
            return "Start";
        case AnalyticsService::Progression::Complete:
            return "Complete";
        case AnalyticsService::Progression::Fail:
            return "Fail";
    }
    return "Start";
}

void AnalyticsService::Start() {
    Runtime& rt = State();
    if (rt.started) return;
    rt.started = true;
    std::int64_t maxEvents = static_cast<std::int64_t>(
        Settings::Number("/analytics/outboxMaxEvents", static_cast<double>(kDefaultMaxEvents)));
    std::string path = OutboxPath();
    rt.outbox = std::make_shared<AnalyticsOutbox>();
    if (path.empty())
        rt.outbox->OpenInMemory(maxEvents);
    else
        rt.outbox->Open(path, maxEvents);

    World::Get().AddSystem(&rt.logSystem);

    // The install's user id and the run counter live with the queue they describe. The outbox
    // removed a counter that is no number when it opened; should one still be found here, the
    // count starts again rather than the game stopping.
    std::string userId = rt.outbox->Meta("userId");
    if (!AnalyticsOutbox::IsId(userId)) {
        userId = AnalyticsOutbox::NewId();
        rt.outbox->SetMeta("userId", userId);
    }
    const std::string stored = rt.outbox->Meta("sessionNumber");
    std::int64_t previous = 0;
    auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), previous);
    if (error != std::errc() || end != stored.data() + stored.size() || previous < 0 || previous > (1ll << 50))
        previous = 0;
    std::int64_t sessionNumber = previous + 1;
    rt.outbox->SetMeta("sessionNumber", std::to_string(sessionNumber));
    rt.session = AnalyticsOutbox::NewId();
    // Sessions for GameAnalytics: the one a crash left open ends first, then this one starts; it
    // ends at Shutdown.
    EndLeftSession(*rt.outbox);
    rt.sessionNumber = sessionNumber;
    rt.sessionStart = rt.sessionSeen = Now();
    rt.outbox->Add("gameAnalytics",
                   {{"kind", "sessionStart"}, {"name", ""}, {"value", nullptr}, {"fields", nlohmann::json::object()}},
                   rt.sessionStart, rt.session);
    rt.outbox->SetMeta("openSession", OpenSessionText(rt));

    AnalyticsDelivery delivery = AnalyticsDelivery::FromSettings();
    if (!delivery.Any()) return;
    delivery.userId = userId;
    delivery.sessionNumber = sessionNumber;
    // The sender writes through a connection of its own, so the main thread's inserts never queue
    // behind its reads; an outbox in memory can only be shared.
    std::shared_ptr<AnalyticsOutbox> senderOutbox = rt.outbox;
    if (!rt.outbox->Path().empty()) {
        auto own = std::make_shared<AnalyticsOutbox>();
        if (own->Open(rt.outbox->Path(), maxEvents, AnalyticsOutbox::Role::Sender)) senderOutbox = own;
    }
    rt.sender = std::make_unique<AnalyticsSender>(std::move(senderOutbox), std::move(delivery),
                                                  [] { return Store::Instance().GetInt(kConsentKey, 0) == 1; });
}

void AnalyticsService::Shutdown(double waitSeconds) {
    Runtime& rt = State();
    if (rt.outbox && !rt.session.empty()) {
        QueueSessionEnd(*rt.outbox, rt.session, rt.sessionNumber, rt.sessionStart, Now());
        rt.outbox->SetMeta("openSession", "{}");
        rt.session.clear();
    }
    if (rt.sender) {
        rt.sender->Stop(waitSeconds);
        FlushLog();
        rt.sender.reset();
    }
    if (rt.started) World::Get().RemoveSystem(&rt.logSystem);
    // Closing gives events that still wait for the file their last try, and says what is left.
    if (rt.outbox) rt.outbox->Close();
    rt.outbox.reset();
    rt.started = false;
}

// The reference should not be kept across Shutdown, which releases the outbox.
AnalyticsOutbox& AnalyticsService::Outbox() {
    Start();
    return *State().outbox;
}

void AnalyticsService::FlushLog() {
    Runtime& rt = State();
    if (rt.outbox)
        for (auto& [level, text] : rt.outbox->TakeLogLines()) Log::Write(level, text);
    if (rt.sender)
        for (auto& [level, text] : rt.sender->TakeLogLines()) Log::Write(level, text);
}

void AnalyticsService::GameAnalyticsInitialize() {
    Event("gameAnalytics", "initialize", "", nullptr, nlohmann::json::object(), false);
}

void AnalyticsService::GameAnalyticsProgression(Progression status, const std::string& name, std::optional<int> score) {
    const nlohmann::json value = score ? nlohmann::json(*score) : nlohmann::json(nullptr);
    const nlohmann::json fields = {{"status", ProgressionName(status)}};
    nlohmann::json queued = {{"kind", "progression"}, {"name", name}, {"value", value}, {"fields", fields}};
    if (status != Progression::Start) {
        // Complete and Fail carry which try of their level they end: the fails of that level since
        // its last completion, plus this one. The count is kept with the install's other values.
        AnalyticsOutbox& box = Outbox();
        // Keyed by the level (the score) where there is one; the outbox keeps such counts under
        // "attempts." and a name of printable characters without spaces.
        std::string key = "attempts." + (score ? "level" + std::to_string(*score) : name.substr(0, 60));
        for (char& c : key)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '_';
        const std::string stored = box.Meta(key);
        std::int64_t fails = 0;
        auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), fails);
        if (error != std::errc() || end != stored.data() + stored.size() || fails < 0 || fails > (1ll << 40)) fails = 0;
        queued["fields"]["attempt"] = fails + 1;
        box.SetMeta(key, std::to_string(status == Progression::Fail ? fails + 1 : 0));
    }
    Queue("gameAnalytics", queued);
    // The record shows the call as the game made it.
    ServiceLog::Record(
        "analytics",
        {{"kind", "progression"}, {"name", name}, {"value", value}, {"fields", fields}, {"service", "gameAnalytics"}});
}

void AnalyticsService::GameAnalyticsDesign(const std::string& eventId) { Event("gameAnalytics", "design", eventId); }

bool AnalyticsService::FacebookIsInitialized() { return State().facebookInitialized; }

void AnalyticsService::FacebookInit(std::function<void()> done) {
    Event("facebook", "initialize", "", nullptr, nlohmann::json::object(), false);
    // The local SDK has nothing to wait for: it reports completion at once.
    State().facebookInitialized = true;
    if (done) done();
}

void AnalyticsService::FacebookActivateApp() { Event("facebook", "activateApp", ""); }

void AnalyticsService::FacebookLogAppEvent(const std::string& name, std::optional<float> valueToSum) {
    Event("facebook", "appEvent", name, valueToSum ? nlohmann::json(*valueToSum) : nlohmann::json(nullptr));
}

void AnalyticsService::FabricLevelStart(const std::string& levelName) { Event("fabric", "levelStart", levelName); }

// A missing score is stored as null, but a missing success leaves its key out, which keeps "not
// given" apart from false.
void AnalyticsService::FabricLevelEnd(const std::string& levelName, std::optional<int> score,
                                      std::optional<bool> success) {
    nlohmann::json fields = nlohmann::json::object();
    if (success) fields["success"] = *success;
    Event("fabric", "levelEnd", levelName, score ? nlohmann::json(*score) : nlohmann::json(nullptr), fields);
}

void AnalyticsService::FabricCustomEvent(const std::string& name) { Event("fabric", "custom", name); }

// Bypasses Event because the queued body and the record differ: the record is the bare report
// under its own heading. The report is copied into the body before it is moved into the record.
void AnalyticsService::RecordCustomException(const std::string& name, const std::string& reason,
                                             const std::string& text) {
    nlohmann::json report = {{"name", name}, {"reason", reason}, {"text", text}};
    Queue("fabric", {{"kind", "crashReport"}, {"name", name}, {"value", nullptr}, {"fields", report}});
    ServiceLog::Record("crashReports", std::move(report));
}

std::unique_ptr<ContextPart> AnalyticsService::MakeState() { return ContextPart::Make<Runtime>(); }

void AnalyticsService::Reset() {
    State().facebookInitialized = false;
    Shutdown();
}

}  // namespace bm
