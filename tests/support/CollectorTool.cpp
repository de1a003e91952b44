// brindlemoor_collector: the local analytics collector as a program, for trying delivery by hand.
// It prints the settings that point the game at it, stores what it accepts as JSON lines and
// answers as told by --mode or by GET /mode?set=MODE[&service=NAME] while it runs.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "LocalCollector.h"

namespace {
// The handler does nothing but set this flag, of the type C and C++ allow a signal handler to
// write; main polls it and does the real shutdown outside the handler.
volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }

int Usage() {
    std::fprintf(stderr,
                 "usage: brindlemoor_collector [--port N] [--store FILE] [--mode MODE]\n"
                 "                             [--game-key KEY --secret-key SECRET]\n"
                 "MODE: accept (default), refuse, stall, fail, badSignature, busy, rejectNamed, disabled\n");
    // 2 marks a wrong command line, as distinct from the 1 main returns when it cannot listen.
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    bm::test::LocalCollector::Options options;
    options.port = 8707;
    options.storeFile = "collector-events.jsonl";
    // The sandbox keys of the default settings.
    std::string gameKey = "5c6bcb5402204249437fb5a7a80a4959";
    std::string secretKey = "16cc472e91296c839529e85491535e7e48899a1d";
    bm::test::LocalCollector::Mode mode = bm::test::LocalCollector::Mode::Accept;
    // Options come in pairs: the flag is taken here and its value by the ++i below, so "--port
    // 9000 --mode stall" takes two rounds. A flag without a value, an unknown flag and an unknown
    // mode all end in Usage.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string v = argv[++i];
        if (a == "--port")
            options.port = std::atoi(v.c_str());
        else if (a == "--store")
            options.storeFile = v;
        else if (a == "--game-key")
            gameKey = v;
        else if (a == "--secret-key")
            secretKey = v;
        else if (a != "--mode" || !bm::test::LocalCollector::ParseMode(v, mode))
            return Usage();
    }
    // Paired only after all options are read, so --game-key and --secret-key may come in either
    // order, and one given alone is combined with the other's default.
    options.secrets[gameKey] = secretKey;
    bm::test::LocalCollector collector(options);
    if (!collector.Start()) {
        std::fprintf(stderr, "brindlemoor_collector: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    collector.SetMode(mode);
    // Built after Start because Url() holds the port really bound: with --port 0 the system picks
    // one, and the printed settings must name it.
    nlohmann::json settings = {{"analytics",
                                {{"gameAnalytics", {{"endpoint", collector.Url()}, {"gameKey", gameKey}}},
                                 {"facebook", {{"endpoint", collector.Url() + "/facebook"}}},
                                 {"fabric", {{"endpoint", collector.Url() + "/fabric"}}}}}};
    std::printf("collecting on %s, accepted events go to %s\n", collector.Url().c_str(), options.storeFile.c_str());
    std::printf("run the game with --settings FILE holding:\n%s\n", settings.dump(2).c_str());
    // Output to a pipe or file is buffered, so without the flush the settings could stay unseen
    // while the loop below waits.
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("stored %zu events, dropped %d repeats, %d bad signatures\n", collector.Events().size(),
                collector.Repeats(), collector.BadSignatures());
    // Lets go of requests held by the stall mode and joins the server thread.
    collector.Stop();
    return 0;
}
