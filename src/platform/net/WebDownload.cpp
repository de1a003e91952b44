/*
 * Fetches web documents and images on one background thread while the main thread polls for the
 * outcome. Start fills a Shared block from the settings and queues it with the Worker, whose loop
 * feeds it to curl. The callbacks write body, progress and refusal text into that block, and
 * Finish turns the outcome into a body, a picture or an error. Setting `done` hands the result
 * over; until then the accessors answer with empty results. A separate main-thread list holds
 * downloads until Finished first sees them end or they are destroyed, and Open and
 * WaitForOpenTransfers work from it.
 */
#include "platform/net/WebDownload.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/ServiceLog.h"
#include "platform/device/Settings.h"
#include "platform/net/AddressRange.h"
#include "platform/render/Texture.h"

namespace bm {

struct WebDownload::Shared {
    std::string url;
    Kind kind = Kind::Text;
    long timeoutMs = 10000;
    size_t maxBody = 4u << 20;

    AddressRange hostRange = AddressRange::Public;  // the configured web host's: the one local range allowed

    // Set last and read with acquire order, so whoever sees true also sees the final body, error
    // and picture.
    std::atomic<bool> done{false};
    // Atomic because progress() reads them while the transfer runs; total stays 0 as long as no
    // length is announced.
    std::atomic<long long> received{0}, total{0};
    // Written by the worker only before `done` is set, read by the main thread only after.
    std::string body, error;
    std::shared_ptr<Texture> picture;
    std::string refused;  // why the last connection was refused, told if no other address answered
    // curl keeps a pointer to this buffer, so the block must outlive its easy handle.
    char curlError[CURL_ERROR_SIZE] = {0};
};

namespace {

constexpr long kMaxRedirects = 5;

bool IsHttpAddress(const std::string& url) {
    auto lower = [&](size_t n) {
        std::string s = url.substr(0, n);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return lower(7) == "http://" || lower(8) == "https://";
}

// Checks before it appends, so the body never exceeds maxBody: with a cap of 100 and 90 bytes
// held, a piece of 10 is kept and one of 11 ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<WebDownload::Shared*>(user);
    const size_t n = size * count;
    if (s->body.size() + n > s->maxBody) {
        s->error = "body larger than " + std::to_string(s->maxBody) + " bytes";
        return 0;  // curl stops the transfer with a write error
    }
    s->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* s = static_cast<WebDownload::Shared*>(user);
    s->total = dltotal;
    s->received = dlnow;
    return 0;
}

// Every connection of a download, the first and those of its redirects, passes here with the address
// it is about to reach (after any name look-up), so a document or a redirect cannot send the game to
// this machine's services, its network or a cloud metadata address (169.254.169.254). Addresses of
// the web host's own range stay allowed: a web host on 127.0.0.1 may name pictures on 127.0.0.1.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* s = static_cast<WebDownload::Shared*>(user);
    // Starts as Special so that a family other than IPv4 and IPv6 is not taken for a public
    // address.
    AddressRange range = AddressRange::Special;
    char text[INET6_ADDRSTRLEN] = "?";
    if (address->family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address->addr);
        std::uint8_t bytes[4];
        std::memcpy(bytes, &in.sin_addr, 4);
        range = RangeOfIPv4(bytes);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    } else if (address->family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address->addr);
        std::uint8_t bytes[16];
        std::memcpy(bytes, &in.sin6_addr, 16);
        range = RangeOfIPv6(bytes);
        inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
    }
    if (range != AddressRange::Public && range != s->hostRange) {
        s->refused =
            fmt::format("refused to connect to {}: a {} address, and the web host is not one", text, RangeName(range));
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype, address->protocol);
}

// The one thread that runs every transfer through a curl multi handle; the main thread only
// hands it new downloads and reads finished ones.
class Worker {
public:
    static Worker& Get() {
        static Worker w;
        return w;
    }

    // Counts the download under the lock, before the worker can take it, so Running covers queued
    // ones and cannot drop below zero. Without the wake-up a new download could wait out the 200
    // ms poll.
    void Add(std::shared_ptr<WebDownload::Shared> s) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(s));
            ++running_;
        }
        curl_multi_wakeup(multi_);
    }

    int Running() const { return running_.load(); }

    // The thread must be joined before active_ is touched, as that map has no lock.
    ~Worker() {
        quit_ = true;
        curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
        for (auto& [easy, s] : active_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi_);
    }

private:
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // Started last, because Run uses multi_ at once.
        thread_ = std::thread([this] { Run(); });
    }

    void Run() {
        while (!quit_) {
            TakeIncoming();
            int stillRunning = 0;
            curl_multi_perform(multi_, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Finish removes the handle, after which msg may no longer be read, so both values
                // are passed out of it here.
                Finish(msg->easy_handle, msg->data.result);
            }
            DropAbandoned();
            // Dropping a download sends no wake-up, so this limit bounds how long an abandoned one
            // goes unnoticed.
            curl_multi_poll(multi_, nullptr, 0, 200, nullptr);
        }
    }

    void TakeIncoming() {
        std::vector<std::shared_ptr<WebDownload::Shared>> take;
        {
            std::lock_guard lock(mutex_);
            // Swapping keeps the lock short: the curl handles are set up after it is released.
            take.swap(incoming_);
        }
        for (auto& s : take) {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, s->url.c_str());
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            // Holds redirects to the same schemes, so one leading to a file or ftp address fails.
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, s->timeoutMs);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s->timeoutMs);
            // Stops a body by its announced length; OnBody counts what really arrives, for servers
            // that announce none.
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s->maxBody));
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, s.get());
            curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, s.get());
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, s->curlError);
            curl_easy_setopt(easy, CURLOPT_USERAGENT, "brindlemoor");
            curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
            curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, s.get());
            // Straight to the server: through a proxy the address checked would be the proxy's.
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
            curl_multi_add_handle(multi_, easy);
            // curl holds raw pointers into the block, so this reference must stay until the handle
            // is cleaned up.
            active_[easy] = std::move(s);
        }
    }

    void Finish(CURL* easy, CURLcode result) {
        auto it = active_.find(easy);
        if (it == active_.end()) return;
        // The local reference keeps the block and its error buffer alive while the map entry and
        // the handle go, even if the WebDownload is already destroyed.
        std::shared_ptr<WebDownload::Shared> s = std::move(it->second);
        active_.erase(it);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);

        if (result != CURLE_OK) {
            // The stored texts come before curl's own codes because curl reports a body over the
            // cap as a mere write error and a refused address as a failed connection.
            if (!s->error.empty()) {
                // the body cap spoke already
            } else if (!s->refused.empty() && result == CURLE_COULDNT_CONNECT) {
                s->error = s->refused;
            } else if (result == CURLE_OPERATION_TIMEDOUT) {
                s->error = fmt::format("timed out after {:g} s", s->timeoutMs / 1000.0);
            } else if (result == CURLE_FILESIZE_EXCEEDED) {
                s->error = "body larger than " + std::to_string(s->maxBody) + " bytes";
            } else if (result == CURLE_TOO_MANY_REDIRECTS) {
                s->error = "too many redirects (more than " + std::to_string(kMaxRedirects) + ")";
            } else {
                s->error = s->curlError[0] ? std::string(s->curlError) : std::string(curl_easy_strerror(result));
            }
        } else if (status >= 400) {
            // To curl an error page is a successful transfer, so the status needs its own test.
            s->error = "HTTP " + std::to_string(status);
        } else if (s->kind == WebDownload::Kind::Image) {
            std::string why;
            s->picture = Texture::FromEncoded(s->body.data(), s->body.size(), &why);
            if (!s->picture) s->error = why;
        }
        // A failure leaves neither a partial body nor the text of an error page behind.
        if (!s->error.empty()) s->body.clear();
        // The block must not be written after this store, as the main thread then reads it without
        // a lock. running_ drops afterwards, so a transfer no longer counted as running is already
        // marked done.
        s->done.store(true, std::memory_order_release);
        --running_;
    }

    // A download nobody holds any more is stopped rather than run to its end.
    void DropAbandoned() {
        for (auto it = active_.begin(); it != active_.end();) {
            // A count of 1 means that only this map holds the block, so nobody else can take a new
            // reference meanwhile. `done` stays unset, as no one is left to read it.
            if (it->second.use_count() == 1) {
                curl_multi_remove_handle(multi_, it->first);
                curl_easy_cleanup(it->first);
                it = active_.erase(it);
                --running_;
            } else {
                ++it;
            }
        }
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<int> running_{0};
    std::mutex mutex_;
    std::vector<std::shared_ptr<WebDownload::Shared>> incoming_;
    std::map<CURL*, std::shared_ptr<WebDownload::Shared>> active_;  // touched by the worker only
};

const std::string& Empty() {
    static const std::string e;
    return e;
}

// The downloads of the game that have not been seen to end yet, in the order they started. Only the
// main thread starts, polls and drops downloads, so the list needs no lock.
std::vector<WebDownload*>& OpenList() {
    // Raw pointers keep no download alive, so the destructor has to take out one that is still
    // listed.
    static std::vector<WebDownload*> open;
    return open;
}

void Close(WebDownload* d) {
    auto& open = OpenList();
    open.erase(std::remove(open.begin(), open.end(), d), open.end());
}

}  // namespace

std::shared_ptr<WebDownload> WebDownload::Start(const std::string& url, Kind kind) {
    std::shared_ptr<WebDownload> d(new WebDownload());
    d->url_ = url;
    d->shared_ = std::make_shared<Shared>();
    Shared& s = *d->shared_;
    s.url = url;
    s.kind = kind;
    s.timeoutMs = static_cast<long>(Settings::Number("/http/timeoutSeconds", 10) * 1000);
    // A setting of 2.5 gives 2500 ms. Zero, negative or less than a millisecond falls back to 10
    // s, since curl reads 0 as no time-out.
    if (s.timeoutMs <= 0) s.timeoutMs = 10000;
    const double cap = Settings::Number("/http/maxBodyBytes", 4u << 20);
    s.maxBody = cap > 0 ? static_cast<size_t>(cap) : (4u << 20);
    s.hostRange = RangeOfUrlHost(Settings::String("/webHost"));
    d->open_ = true;
    // Listed before the address is checked, so a refused one also shows in Open until Finished is
    // called.
    OpenList().push_back(d.get());
    if (!IsHttpAddress(url)) {
        s.error = "refused address (only http and https are fetched): " + url;
        s.done = true;
        return d;
    }
    // Every field must be set by now: from here the worker uses the block without a lock.
    Worker::Get().Add(d->shared_);
    return d;
}

WebDownload::~WebDownload() {
    if (open_) Close(this);
}

// The first call that sees the end takes the download off the open list and logs it; recorded_
// keeps later calls from logging again. A download destroyed before that call leaves no log entry.
bool WebDownload::Finished() {
    if (!shared_->done.load(std::memory_order_acquire)) return false;
    if (!recorded_) {
        recorded_ = true;
        if (open_) {
            open_ = false;
            Close(this);
        }
        nlohmann::json e = {{"url", url_}};
        if (shared_->error.empty()) {
            e["result"] = "ok";
            e["bytes"] = shared_->body.size();
        } else {
            e["result"] = "error";
            e["error"] = shared_->error;
        }
        ServiceLog::Record("downloads", std::move(e));
    }
    return true;
}

const std::string& WebDownload::error() const {
    return shared_->done.load(std::memory_order_acquire) ? shared_->error : Empty();
}

const std::string& WebDownload::text() const {
    return shared_->done.load(std::memory_order_acquire) ? shared_->body : Empty();
}

std::shared_ptr<Texture> WebDownload::texture() const {
    return shared_->done.load(std::memory_order_acquire) ? shared_->picture : nullptr;
}

float WebDownload::progress() const {
    if (shared_->done.load(std::memory_order_acquire)) return shared_->error.empty() ? 1.0f : 0.0f;
    const long long total = shared_->total.load(), got = shared_->received.load();
    if (total <= 0) return 0.0f;
    // 995 of 1000 bytes gives 0.995, reported as 0.99.
    const float p = static_cast<float>(got) / static_cast<float>(total);
    return p < 0.99f ? p : 0.99f;  // exactly 1 is kept for a finished download
}

// Waits on the worker's count of queued and active transfers, not on the open list, and returns
// without a sign when the time runs out.
void WebDownload::WaitAllForTests(double maxSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (Worker::Get().Running() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::vector<std::string> WebDownload::Open() {
    std::vector<std::string> urls;
    for (const WebDownload* d : OpenList()) urls.push_back(d->url_);
    return urls;
}

// Looks only at `done` and never calls Finished, so the open list and the log stay as they are.
// With nothing open it returns true at once, even for a limit of 0.
bool WebDownload::WaitForOpenTransfers(double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    auto ended = [] {
        const auto& open = OpenList();
        return std::all_of(open.begin(), open.end(),
                           [](const WebDownload* d) { return d->shared_->done.load(std::memory_order_acquire); });
    };
    while (!ended()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace bm
