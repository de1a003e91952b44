// The blocking HTTP client against a real server on 127.0.0.1: what a request carries, and every
// way it can end without an answer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/net/HttpClient.h"

namespace bm {
namespace {

// Gives each test a real server on its own thread, against which the test thread makes blocking
// requests. The port is bound before the thread starts, so Url can name it as soon as SetUp
// returns. The handlers supply an echo of header and body, a body of known size, and an answer
// slow enough to time out or cancel. Teardown raises the stopping flag, stops the server, then
// joins the thread, which must end before the members it uses are destroyed.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // A status other than the usual 200 shows that the server's own code reaches the
            // caller and that Ok accepts it.
            res.status = 201;
            res.set_content(req.get_header_value("X-Sign") + "|" + req.body, "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1000, 'b'), "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waits at most 300 times 10 ms, about 3 s, but looks at the flag on each turn so that
            // teardown is not held up for the rest.
            for (int i = 0; i < 300 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    void TearDown() override {
        stopping = true;
        server.stop();
        thread.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
};

TEST_F(HttpClientTest, PostCarriesItsHeadersAndBodyAndReturnsTheAnswer) {
    HttpRequest r;
    r.method = "POST";
    r.url = Url("/echo");
    r.headers = {{"X-Sign", "abc="}};
    // The length is given because the constructor would otherwise stop at the zero byte: 5 + 1 +
    // 11 = 17 bytes.
    r.body = std::string("bytes\0with a zero", 17);
    HttpResponse a = HttpClient::Send(r);
    EXPECT_TRUE(a.Ok()) << a.error;
    EXPECT_EQ(a.status, 201);
    EXPECT_EQ(a.body, "abc=|" + r.body);
}

TEST_F(HttpClientTest, RequestsThatGetNoUsableAnswerSayWhy) {
    HttpRequest big;
    big.url = Url("/big");
    // One byte less than the 1000 that /big sends.
    big.maxBodyBytes = 999;
    HttpRequest slow;
    slow.url = Url("/slow");
    slow.timeoutSeconds = 0.2;
    // Already set before Send is called, so this request is cancelled from the outset.
    std::atomic<bool> cancel{true};
    HttpRequest cancelled;
    cancelled.url = Url("/slow");
    cancelled.cancel = &cancel;
    HttpRequest refused;
    refused.url = "http://127.0.0.1:1/";
    HttpRequest scheme;
    scheme.url = "file:///etc/passwd";
    for (const HttpRequest* r : {&big, &slow, &cancelled, &refused, &scheme}) {
        HttpResponse a = HttpClient::Send(*r);
        EXPECT_FALSE(a.Ok()) << r->url;
        EXPECT_EQ(a.status, 0) << r->url;
        EXPECT_FALSE(a.error.empty()) << r->url;
        EXPECT_TRUE(a.body.empty()) << r->url;
    }
    // With the limit equal to the body's size the same request succeeds, so the limit is
    // inclusive.
    big.maxBodyBytes = 1000;
    EXPECT_TRUE(HttpClient::Send(big).Ok());
}

}  // namespace
}  // namespace bm
