// Waiting files of the analytics outbox: bytes → a waiting file an earlier run left beside the
// outbox, taken in when the outbox opens; the events it gave are read back as the sender reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/services/AnalyticsOutbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    fuzz::StartEngine(fuzz::ContentDir());
    fuzz::ResetWorld();
    std::string waiting = fuzz::WriteInput("analytics.db.waiting-0123abcd", data, size);
    std::string outbox = waiting.substr(0, waiting.size() - std::string(".waiting-0123abcd").size());
    AnalyticsOutbox box;
    box.Open(outbox, 1000);
    for (const char* service : {"gameAnalytics", "facebook", "fabric"}) {
        std::vector<std::string> unreadable;
        for (auto& e : box.Oldest(service, 500, &unreadable)) e.body.dump();
    }
    box.Count();
    box.Close();
    return 0;
}
