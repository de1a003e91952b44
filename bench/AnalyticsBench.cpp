// Costs of analytics on the main thread and of delivery: recording one event with the outbox on
// disk (one committed insert plus the service record), the insert while the sender drains the
// outbox, and 10,000 queued events draining to a local collector on 127.0.0.1.
//   cmake --preset release && cmake --build build/release --target AnalyticsBench
//   taskset -c 2 build/release/bench/AnalyticsBench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "LocalCollector.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ServiceLog.h"
#include "platform/device/Settings.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSender.h"
#include "platform/services/AnalyticsService.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

fs::path TempDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string("bm-bench-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// What Level_Up costs the frame for one of its three events: the outbox commit and the record.
void BM_RecordEvent(benchmark::State& state) {
    Log::SetEcho(false);
    fs::path dir = TempDir("record");
    Settings::Set({{"analytics", {{"outbox", (dir / "analytics.db").string()}}}});
    AnalyticsService::Reset();
    AnalyticsService::Start();
    for (auto _ : state) {
        AnalyticsService::FacebookLogAppEvent("Level Completed  ", 3.0f);
        if (state.iterations() % 4096 == 0) {
            state.PauseTiming();
            ServiceLog::Clear();  // the record of a real run is a few hundred events, not millions
            state.ResumeTiming();
        }
    }
    AnalyticsService::Reset();
    ServiceLog::Clear();
    fs::remove_all(dir);
}
BENCHMARK(BM_RecordEvent)->Unit(benchmark::kMicrosecond);

// The outbox alone: one committed insert, and the id it makes.
void BM_OutboxAdd(benchmark::State& state) {
    Log::SetEcho(false);
    fs::path dir = TempDir("add");
    AnalyticsOutbox box;
    box.Open((dir / "analytics.db").string(), 1000000);
    nlohmann::json body = {{"kind", "appEvent"}, {"name", "Level Completed  "}, {"value", 3.0}};
    for (auto _ : state) benchmark::DoNotOptimize(box.Add("facebook", body, 1e9, "session"));
    fs::remove_all(dir);
}
BENCHMARK(BM_OutboxAdd)->Unit(benchmark::kMicrosecond);

// The same insert while the sender takes batches out through its own connection and posts them
// to a local collector, as in a run with delivery on. Give the process two cores, or the sender
// takes turns with the recording thread on one.
void BM_OutboxAddWhileSending(benchmark::State& state) {
    Log::SetEcho(false);
    test::LocalCollector::Options o;
    test::LocalCollector collector(o);
    if (!collector.Start()) {
        state.SkipWithError("no local port");
        return;
    }
    fs::path dir = TempDir("sending");
    std::string path = (dir / "analytics.db").string();
    auto box = std::make_shared<AnalyticsOutbox>();
    box->Open(path, 100000);
    auto senderBox = std::make_shared<AnalyticsOutbox>();
    senderBox->Open(path, 100000);
    AnalyticsDelivery d;
    d.facebookEndpoint = collector.Url() + "/facebook";
    d.batchSize = 50;
    AnalyticsSender sender(senderBox, d, [] { return true; });
    nlohmann::json body = {{"kind", "appEvent"}, {"name", "Level Completed  "}, {"value", 3.0}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(box->Add("facebook", body, 1e9, "session"));
        sender.Wake();
    }
    sender.Stop();
    state.counters["batches"] = static_cast<double>(sender.AcceptedBatches());
    fs::remove_all(dir);
}
BENCHMARK(BM_OutboxAddWhileSending)->Unit(benchmark::kMicrosecond);

void BM_NewId(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(AnalyticsOutbox::NewId());
}
BENCHMARK(BM_NewId);

// 10,000 events queued for GameAnalytics and Facebook, from the sender's start to an empty outbox.
void BM_Drain10kEvents(benchmark::State& state) {
    Log::SetEcho(false);
    test::LocalCollector::Options o;
    o.secrets["game"] = "secret";
    test::LocalCollector collector(o);
    if (!collector.Start()) {
        state.SkipWithError("no local port");
        return;
    }
    fs::path dir = TempDir("drain");
    std::string path = (dir / "analytics.db").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto box = std::make_shared<AnalyticsOutbox>();
        box->Open(path, 1000000);
        for (int i = 0; i < 10000; ++i)
            box->Add(i % 2 ? "facebook" : "gameAnalytics",
                     {{"kind", "design"}, {"name", "Level Completed "}, {"value", i}}, 1e9 + i, "session");
        auto senderBox = std::make_shared<AnalyticsOutbox>();
        senderBox->Open(path, 1000000);
        AnalyticsDelivery d;
        d.gameAnalyticsEndpoint = collector.Url();
        d.gameKey = "game";
        d.secretKey = "secret";
        d.facebookEndpoint = collector.Url() + "/facebook";
        state.ResumeTiming();
        AnalyticsSender sender(senderBox, d, [] { return true; });
        while (box->Count() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.PauseTiming();
        sender.Stop();
        state.ResumeTiming();
    }
    state.counters["stored"] = static_cast<double>(collector.Events().size());
    fs::remove_all(dir);
}
BENCHMARK(BM_Drain10kEvents)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace bm

// The services live in an engine context, as in the game: one for the whole program.
int main(int argc, char** argv) {
    bm::EngineOptions options;
    options.headless = true;
    bm::Engine::Init(options);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bm::Engine::Shutdown();
    return 0;
}
