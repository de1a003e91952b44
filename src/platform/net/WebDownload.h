#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace bm {

class Texture;

/// One download of a text document or an image by address, run by a worker thread so that no frame
/// ever waits on the network. Routines poll it once per frame (`Finished`), then read the body, the
/// picture or the error text. Only http and https addresses are fetched; redirects are followed a
/// few times; the whole transfer has the time-out and the body cap of the `http` settings
/// (`timeoutSeconds`, default 10; `maxBodyBytes`, default 4 MiB). Connections go straight to the
/// server (no proxy), and none reaches a loopback, link-local, private or special address
/// (AddressRange), whether a document names it or a redirect leads there, unless the configured
/// web host ("webHost" setting) is itself an address of that range. Every download that ends is
/// recorded in the service log's "downloads" section.
class WebDownload {
public:
    /// What the body is for: an image download also decodes the body (PNG, JPEG) into a texture.
    enum class Kind { Text, Image };

    /// Starts downloading `url` now. A refused address (not http or https) ends at once with an error.
    static std::shared_ptr<WebDownload> Start(const std::string& url, Kind kind = Kind::Text);
    /// Start(url, Kind::Image).
    static std::shared_ptr<WebDownload> StartImage(const std::string& url) { return Start(url, Kind::Image); }

    ~WebDownload();
    WebDownload(const WebDownload&) = delete;
    WebDownload& operator=(const WebDownload&) = delete;

    /// True once the download has ended, with a body or with an error. The first true answer is
    /// recorded in the service log.
    bool Finished();
    /// Why the download failed ("HTTP 404", "timed out after 10 s", ...); empty while running and on success.
    const std::string& error() const;
    /// The body received (complete once done without error).
    const std::string& text() const;
    /// The decoded picture of an image download once done; nullptr when the body is not an image
    /// (then error() says so) or for text downloads.
    std::shared_ptr<Texture> texture() const;
    /// Share of the body received, 0..1: exactly 1 once done without error; while running, the
    /// received part of the announced length (0 when the server announces none).
    float progress() const;
    /// The address asked for.
    const std::string& url() const { return url_; }

    /// Waits (blocking, tests and tools only) until every running download has ended.
    static void WaitAllForTests(double maxSeconds);

    /// Addresses of the downloads still open, oldest first: started, still held by someone, and
    /// not yet seen to end by a call of Finished(). Main thread only.
    static std::vector<std::string> Open();
    /// Blocks the calling (main) thread until the transfer of every open download has ended, so
    /// that the next frame's Finished() calls see them end; false when `wallSeconds` of real time
    /// passed first.
    static bool WaitForOpenTransfers(double wallSeconds);

    struct Shared;  ///< state the worker thread fills in

private:
    WebDownload() = default;
    std::string url_;
    std::shared_ptr<Shared> shared_;
    bool recorded_ = false;
    bool open_ = false;  // listed among the open downloads
};

}  // namespace bm
