#pragma once
// Shared fixture: a headless world plus a real local web server that serves content/server/ and
// stands in for the maker's web host (the "webHost" setting points at it for the test).
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/ServiceLog.h"
#include "platform/device/Settings.h"
#include "platform/net/LocalWebServer.h"
#include "support/HeadlessTest.h"

namespace bm::test {

class WebServerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        saved_ = Settings::All();
        nlohmann::json s = saved_;
        s["webHost"] = server.address();
        s["packageId"] = "com.korvoworks.brindlemoor";
        s["platform"] = "other";
        // Short enough that a silent server ends its test soon; long enough for a loaded machine.
        s["http"] = {{"timeoutSeconds", 2}, {"maxBodyBytes", 1 << 20}};
        Settings::Set(s);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        server.Stop();
        Settings::Set(saved_);
    }

    /// Steps frames (sleeping a little between them, so the network can answer) until `done`
    /// holds or `wallSeconds` of real time have passed; true when it held.
    bool StepUntil(const std::function<bool()>& done, double wallSeconds = 15) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    /// Steps frames until the log holds `text`.
    bool StepUntilLog(const std::string& text, double wallSeconds = 15) {
        return StepUntil([&] { return Log::Contains(text); }, wallSeconds);
    }

    LocalWebServer server{std::string(BM_SOURCE_DIR) + "/content/server"};

private:
    nlohmann::json saved_;
};

}  // namespace bm::test
