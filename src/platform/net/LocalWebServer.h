#pragma once
#include <memory>
#include <string>

namespace bm {

/// A small HTTP server on 127.0.0.1 that serves the files of one folder (the maker's documents in
/// content/server/) from a thread of its own. Tests also make it misbehave on chosen paths, the
/// ways an outside server does: errors, silence, slowness, short or endless bodies, loops.
class LocalWebServer {
public:
    /// How one path misbehaves.
    enum class Fault {
        None,          ///< served normally
        NotFound,      ///< 404
        ServerError,   ///< 500
        Stall,         ///< accepts the request and never answers
        Drip,          ///< answers one byte a second, without end
        CutBody,       ///< announces the whole file, sends half of it, closes the connection
        RedirectLoop,  ///< redirects to itself
        HugeBody,      ///< 100 MB of body
    };

    /// Serves the files under `root`. No file outside it is ever read: a request's path is resolved
    /// ("..", symbolic links, absolute parts) and must still name a file under the root.
    explicit LocalWebServer(std::string root);
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    /// Binds a free port of 127.0.0.1 and starts answering; false with `error` set when it cannot.
    bool Start(std::string* error = nullptr);
    /// Stops answering and ends every request in progress (stalled ones included).
    void Stop();
    /// The port bound by Start (0 before).
    int port() const;
    /// "http://127.0.0.1:PORT".
    std::string address() const;

    /// Makes `path` ("/korvoworksads/kw_android_icon2.xml") misbehave; Fault::None serves it again.
    void SetFault(const std::string& path, Fault fault);
    /// Serves `body` at `path` instead of a file.
    void SetBody(const std::string& path, std::string body, std::string contentType = "application/xml");
    /// Answers `path` with a redirect (302) to `location`.
    void SetRedirect(const std::string& path, std::string location);
    /// Forgets every fault, body and redirect set.
    void ResetPaths();
    /// Requests received so far whose path starts with `prefix` ("" counts them all); a long
    /// session counts only its newest 10,000 to 20,000.
    long Requests(const std::string& prefix = "") const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bm
