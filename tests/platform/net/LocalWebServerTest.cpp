// The developers' document server: it serves the files of its folder and nothing outside it,
// whatever the request's path says, and only to this machine.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/net/LocalWebServer.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;

// Sends `request` as it is (no client tidies its path) to `ip`:`port`; the whole answer, or nothing
// when the connection is refused.
std::optional<std::string> Exchange(const std::string& ip, int port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &to.sin_addr);
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return std::nullopt;
    }
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    close(fd);
    return answer;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class LocalWebServerTest : public ::testing::Test {
protected:
    // root/ holds the served files and links out of it; outside/ holds what must never be served.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bm-webserver-" + std::to_string(getpid()));
        fs::remove_all(dir);
        Write(dir / "root/doc.xml", "<games/>");
        Write(dir / "root/sub/inner.xml", "<inner/>");
        Write(dir / "outside/secret.txt", "SECRET");
        fs::create_directory_symlink(dir / "outside", dir / "root/out");
        fs::create_symlink(dir / "outside/secret.txt", dir / "root/secret-link.txt");
        fs::create_symlink("../outside/secret.txt", dir / "root/relative-link.txt");
        fs::create_symlink("sub/inner.xml", dir / "root/inner-link.xml");
        server.emplace((dir / "root").string());
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    void TearDown() override {
        server.reset();
        fs::remove_all(dir);
    }
    std::string Get(const std::string& path) {
        return Exchange("127.0.0.1", server->port(),
                        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            .value_or("");
    }

    fs::path dir;
    std::optional<LocalWebServer> server;
};

TEST_F(LocalWebServerTest, ServesOnlyFilesInsideItsFolder) {
    const std::string secret = (dir / "outside/secret.txt").string();
    const struct {
        std::string path;
        const char* body;  // nullptr: the request must not be answered with a file
    } cases[] = {
        {"/doc.xml", "<games/>"},
        {"/sub/inner.xml", "<inner/>"},
        {"/sub/../doc.xml", "<games/>"},
        {"/inner-link.xml", "<inner/>"},  // a link that stays inside
        {"//etc/passwd", nullptr},
        {"/" + secret, nullptr},  // "//tmp/.../secret.txt": an absolute remainder
        {"///" + secret, nullptr},
        {"/../outside/secret.txt", nullptr},
        {"/sub/../../outside/secret.txt", nullptr},
        {"/%2e%2e/outside/secret.txt", nullptr},
        {"/..%2foutside%2fsecret.txt", nullptr},
        {"/%2f%2fetc%2fpasswd", nullptr},
        {"/out/secret.txt", nullptr},  // through a linked folder
        {"/secret-link.txt", nullptr},
        {"/relative-link.txt", nullptr},
        {"/sub", nullptr},
        {"/", nullptr},
        {"/nothing.xml", nullptr},
    };
    for (const auto& c : cases) {
        const std::string answer = Get(c.path);
        EXPECT_EQ(answer.find("SECRET"), std::string::npos) << c.path;
        EXPECT_EQ(answer.find("root:"), std::string::npos) << c.path;
        if (c.body) {
            EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << c.path << "\n" << answer;
            EXPECT_NE(answer.find(c.body), std::string::npos) << c.path;
        } else {
            EXPECT_NE(answer.rfind("HTTP/1.1 200", 0), 0u) << c.path << "\n" << answer;
        }
    }
}

TEST_F(LocalWebServerTest, ListensOnTheLoopbackAddressOnly) {
    EXPECT_EQ(server->address(), "http://127.0.0.1:" + std::to_string(server->port()));
    // Another address of this machine reaches no server at that port.
    std::string other;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* a = list; a && other.empty(); a = a->ifa_next) {
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            if (std::string(text).rfind("127.", 0) != 0) other = text;
        }
        freeifaddrs(list);
    }
    if (other.empty()) GTEST_SKIP() << "this machine has no address but loopback";
    EXPECT_FALSE(Exchange(other, server->port(), "GET /doc.xml HTTP/1.1\r\nHost: x\r\n\r\n").has_value()) << other;
}

}  // namespace
}  // namespace bm::test
