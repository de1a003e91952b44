// Store files: bytes → a store file opened by Store::Open, as the game opens the player's progress.
// Every key is read back, the state dump writes the values out, and the store is saved again.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "platform/StateDump.h"
#include "platform/device/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    fuzz::StartEngine(fuzz::ContentDir());
    fuzz::ResetWorld();
    Store& store = Store::Instance();
    std::string file = fuzz::WriteInput("store.db", data, size);
    store.Open(file);
    for (const auto& e : store.Entries()) {
        store.Has(e.key);
        store.GetInt(e.key);
        store.GetFloat(e.key);
        store.GetString(e.key);
        Store::KindName(e.value);
    }
    std::string dump = StateDump::Build().dump(2);
    store.SetInt("fuzz", 1);
    store.Save();
    store.Reload();
    store.OpenInMemory();
    return 0;
}
