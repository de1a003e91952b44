#include "platform/net/LocalWebServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace bm {

namespace {
// Only this machine reaches the server: it serves a developer's files, not the network's.
constexpr const char* kListenAddress = "127.0.0.1";
// Request paths kept for Requests(): far more than a test asks for.
constexpr size_t kRequestsKept = 20000;

// Suffixes match case-sensitively: "/a.XML" is served as application/octet-stream and also misses
// the ${host} replacement, which Handle ties to application/xml.
std::string ContentType(const std::string& path) {
    auto ends = [&](const char* ext) {
        const std::string e(ext);
        return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".xml")) return "application/xml";
    if (ends(".html")) return "text/html; charset=utf-8";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    return "application/octet-stream";
}
}  // namespace

struct LocalWebServer::Impl {
    std::filesystem::path root;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> requested;  // every request's path, in order of arrival
    std::map<std::string, Fault> faults;
    std::map<std::string, std::pair<std::string, std::string>> bodies;  // path -> (body, content type)
    std::map<std::string, std::string> redirects;                       // path -> location

    // Sleeps in small steps so that Stop never waits long for a handler.
    bool Nap(std::chrono::milliseconds total) {
        const auto end = std::chrono::steady_clock::now() + total;
        while (!stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // True means the pause ran out and the caller may go on; false means Stop has begun, which
        // ends a dripping answer.
        return !stopping;
    }

    // The file under the root that a request's path names, or nothing when it would lie outside.
    // The path is taken relative to the root whatever it starts with ("//etc/passwd" is
    // root/etc/passwd, not /etc/passwd), and once "..", symbolic links and repeated slashes are
    // resolved, the file must still be under the root, compared component by component.
    std::optional<std::filesystem::path> FileFor(const std::string& path) const {
        namespace fs = std::filesystem;
        if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return std::nullopt;
        std::error_code ec;
        const fs::path base = fs::canonical(root, ec);
        if (ec) return std::nullopt;
        fs::path relative = fs::path(path).relative_path();
        // A remainder that is still absolute would replace the root when joined: strip it too.
        while (!relative.empty() && relative.has_root_path()) relative = relative.relative_path();
        const fs::path file = fs::weakly_canonical(base / relative, ec);
        if (ec) return std::nullopt;
        auto [inBase, inFile] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
        if (inBase != base.end() || inFile == file.end()) return std::nullopt;  // outside, or the root itself
        return file;
    }

    // The body at `path`: a body set by a test or a file under the root. False when there is none.
    bool Body(const std::string& path, std::string& body, std::string& type) {
        {
            std::lock_guard lock(mutex);
            if (auto it = bodies.find(path); it != bodies.end()) {
                body = it->second.first;
                type = it->second.second;
                return true;
            }
        }
        std::optional<std::filesystem::path> file = FileFor(path);
        std::error_code ec;
        if (!file || !std::filesystem::is_regular_file(*file, ec)) return false;
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        body = ss.str();
        type = ContentType(path);
        return true;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        Fault fault = Fault::None;
        {
            std::lock_guard lock(mutex);
            // A long session forgets its oldest requests rather than growing without end.
            if (requested.size() >= kRequestsKept)
                requested.erase(requested.begin(), requested.begin() + kRequestsKept / 2);
            requested.push_back(req.path);
            if (auto it = faults.find(req.path); it != faults.end()) fault = it->second;
            if (auto it = redirects.find(req.path); it != redirects.end()) {
                res.set_redirect(it->second);
                return;
            }
        }
        switch (fault) {
            case Fault::NotFound:
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            case Fault::ServerError:
                res.status = 500;
                res.set_content("server error", "text/plain");
                return;
            case Fault::Stall:
                Nap(std::chrono::hours(1));
                res.status = 503;
                return;
            case Fault::RedirectLoop:
                res.set_redirect(req.path);
                return;
            case Fault::Drip:
                res.set_chunked_content_provider("application/xml", [this](size_t, httplib::DataSink& sink) {
                    if (!Nap(std::chrono::milliseconds(1000))) return false;
                    return sink.write("<", 1);
                });
                return;
            case Fault::HugeBody: {
                constexpr size_t kHuge = 100u * 1000 * 1000;
                res.set_content_provider(kHuge, "application/xml",
                                         [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                             static const std::string chunk(64 * 1024, ' ');
                                             if (stopping) return false;
                                             return sink.write(chunk.data(), std::min(length, chunk.size()));
                                         });
                return;
            }
            default:
                break;
        }
        std::string body, type;
        if (!Body(req.path, body, type)) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        // The maker's documents name their pictures on the server that serves them.
        if (type == "application/xml") {
            const std::string host = std::string("http://") + kListenAddress + ":" + std::to_string(port);
            for (size_t at = body.find("${host}"); at != std::string::npos; at = body.find("${host}", at + host.size()))
                body.replace(at, 7, host);
        }
        if (fault == Fault::CutBody) {
            auto shared = std::make_shared<std::string>(std::move(body));
            res.set_content_provider(shared->size(), type, [shared](size_t offset, size_t, httplib::DataSink& sink) {
                const size_t half = shared->size() / 2;
                if (offset >= half) return false;  // the connection ends before the announced length
                return sink.write(shared->data() + offset, half - offset);
            });
            return;
        }
        res.set_content(body, type);
    }
};

LocalWebServer::LocalWebServer(std::string root) : impl_(std::make_unique<Impl>()) { impl_->root = std::move(root); }

LocalWebServer::~LocalWebServer() { Stop(); }

bool LocalWebServer::Start(std::string* error) {
    Impl& m = *impl_;
    m.server.Get(".*", [&m](const httplib::Request& req, httplib::Response& res) { m.Handle(req, res); });
    // One request a connection: a connection left open would hold Stop until its keep-alive ran out.
    m.server.set_keep_alive_max_count(1);
    m.port = m.server.bind_to_any_port(kListenAddress);
    if (m.port <= 0) {
        if (error) *error = std::string("local web server: no free port on ") + kListenAddress;
        m.port = 0;
        return false;
    }
    m.thread = std::thread([&m] { m.server.listen_after_bind(); });
    // A stop that comes before the thread is listening would be missed, and its join would wait for ever.
    for (int i = 0; i < 5000 && !m.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void LocalWebServer::Stop() {
    Impl& m = *impl_;
    // The flag must go up before the join: the join waits for the handlers, and a stalled one
    // leaves Nap early only through this flag. A second call finds nothing to join, so the
    // destructor may follow an explicit Stop.
    m.stopping = true;
    if (m.thread.joinable()) {
        m.server.stop();
        m.thread.join();
    }
}

int LocalWebServer::port() const { return impl_->port; }

std::string LocalWebServer::address() const {
    return std::string("http://") + kListenAddress + ":" + std::to_string(impl_->port);
}

void LocalWebServer::SetFault(const std::string& path, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path] = fault;
}

void LocalWebServer::SetBody(const std::string& path, std::string body, std::string contentType) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodies[path] = {std::move(body), std::move(contentType)};
}

long LocalWebServer::Requests(const std::string& prefix) const {
    std::lock_guard lock(impl_->mutex);
    long n = 0;
    for (const std::string& path : impl_->requested) n += path.rfind(prefix, 0) == 0;
    return n;
}

void LocalWebServer::SetRedirect(const std::string& path, std::string location) {
    std::lock_guard lock(impl_->mutex);
    impl_->redirects[path] = std::move(location);
}

void LocalWebServer::ResetPaths() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
    impl_->bodies.clear();
    impl_->redirects.clear();
}

}  // namespace bm
