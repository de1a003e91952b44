/*
 * Performs one blocking HTTP request per call through libcurl. FromSettings prepares a request
 * with the configured timeout and size limit; Send sets up a fresh curl handle from it, runs the
 * transfer and turns the outcome into a response. During the transfer curl calls Collect with
 * incoming bytes and Progress to poll for cancellation. A failed response carries an error text,
 * status 0 and no body.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

#include "platform/device/Settings.h"

namespace bm {
namespace {

// What Collect needs, passed through curl's user pointer. It does not own body, which must outlive
// the transfer.
struct Transfer {
    std::string* body;
    std::size_t limit;
    // Lets Send tell a size abort from other failures, since curl reports it only as a write
    // error.
    bool tooLong = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body->size() + n > t->limit) {
        t->tooLong = true;
        return 0;  // anything but n aborts the transfer
    }
    t->body->append(data, n);
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // Non-zero makes curl stop with CURLE_ABORTED_BY_CALLBACK; a null flag means the request
    // cannot be cancelled.
    return cancel && cancel->load() ? 1 : 0;
}

// curl's global set-up must come before the first handle, and call_once keeps simultaneous first
// requests from running it twice.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpRequest HttpClient::FromSettings(std::string method, std::string url) {
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    double timeout = Settings::Number("/http/timeoutSeconds", r.timeoutSeconds);
    // Zero, negative or NaN settings leave the request's own default in place.
    if (timeout > 0) r.timeoutSeconds = timeout;
    double limit = Settings::Number("/http/maxBodyBytes", static_cast<double>(r.maxBodyBytes));
    if (limit > 0) r.maxBodyBytes = static_cast<std::size_t>(limit);
    return r;
}

HttpResponse HttpClient::Send(const HttpRequest& request) {
    GlobalInit();
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP client could not start";
        return response;
    }
    Transfer transfer{&response.body, request.maxBodyBytes};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // An empty Expect keeps curl from waiting for "100 Continue" before larger bodies.
    headers = curl_slist_append(headers, "Expect:");

    char errorText[CURL_ERROR_SIZE] = {};
    // Rounded up because curl reads a total timeout of 0 as no limit: 0.0004 s becomes 1 ms.
    long timeoutMs = static_cast<long>(std::ceil(request.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for name look-ups
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Without this curl leaves the progress callback uncalled, and cancelling would have no
    // effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request.cancel);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps only the pointer, so the body must stay unchanged until the transfer ends.
        // The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    CURLcode rc = curl_easy_perform(curl);
    // This means the exchange completed, not that the server agreed: a 404 arrives here with its
    // status and body.
    if (rc == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else if (transfer.tooLong) {
        response.error = "the answer is longer than " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        response.error = "cancelled";
    } else {
        response.error = errorText[0] ? errorText : curl_easy_strerror(rc);
    }
    if (!response.error.empty()) {
        response.status = 0;
        response.body.clear();
    }
    // curl does not copy the header list, so it can be freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace bm
