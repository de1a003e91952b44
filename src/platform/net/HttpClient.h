#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bm {

/// One HTTP request. The call that sends it blocks until the answer, the time-out or a cancel, so
/// it is made from a worker thread, never from the frame loop.
struct HttpRequest {
    std::string method = "GET";  ///< "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  ///< name, value
    std::string body;                                          ///< sent with POST
    double timeoutSeconds = 10;                                ///< whole exchange, connecting included
    std::size_t maxBodyBytes = 4u << 20;                       ///< a longer answer fails the request
    const std::atomic<bool>* cancel = nullptr;                 ///< set from another thread to abort
};

/// The outcome of a request: the status and body of an answer, or why there was none.
struct HttpResponse {
    long status = 0;    ///< HTTP status; 0 when no answer arrived
    std::string body;   ///< the answer's body (at most the request's maxBodyBytes)
    std::string error;  ///< empty when an answer arrived
    /// An answer with a 2xx status.
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

/// A small blocking HTTP client (http and https).
class HttpClient {
public:
    /// Sends `request` and waits for its outcome. Safe to call from several threads at once.
    static HttpResponse Send(const HttpRequest& request);
    /// A request whose time-out and size limit are the `http` settings (read on the calling thread).
    static HttpRequest FromSettings(std::string method, std::string url);
};

}  // namespace bm
