/*
 * Keeps queued events as JSON lines in a file beside the outbox, guarded by an flock that lasts as
 * long as the descriptor stays open. On the writing side Create makes and locks the file and
 * Append adds events to it. On the reading side Find lists candidates, TakeOver locks and parses
 * one, and Remove or SetAside disposes of it. Both work from path_, which Close clears, so they
 * have to run while the object still holds the file.
 */
#include "platform/services/AnalyticsWaitingFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>
#include <utility>

#include "platform/device/StoreFile.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInfix = ".waiting-";
constexpr std::size_t kSuffixLength = 8;  // hexadecimal digits after the infix

// The exact length keeps drafts out of Find: "1a2b3c4d.new" has 12 characters, not 8. Upper-case
// digits pass too, though RandomSuffix makes only lower-case ones.
bool IsSuffix(std::string_view s) {
    return s.size() == kSuffixLength &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string RandomSuffix() {
    static const char* hex = "0123456789abcdef";
    std::random_device source;
    std::string out;
    // The mask keeps the low four bits, so the index stays within the 16 digits: 0x2b & 15 is 11,
    // which gives 'b'.
    for (std::size_t i = 0; i < kSuffixLength; ++i) out.push_back(hex[source() & 15]);
    return out;
}

}  // namespace

AnalyticsWaitingFile::~AnalyticsWaitingFile() { Close(); }

AnalyticsWaitingFile::AnalyticsWaitingFile(AnalyticsWaitingFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {
    // A moved-from string may still hold text; clearing it keeps Remove on the old object from
    // deleting the file that now belongs here.
    other.path_.clear();
}

AnalyticsWaitingFile& AnalyticsWaitingFile::operator=(AnalyticsWaitingFile&& other) noexcept {
    if (this != &other) {
        // Without this the old descriptor would leak and its lock would stay held.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

void AnalyticsWaitingFile::Close() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    fd_ = -1;
    path_.clear();
}

bool AnalyticsWaitingFile::Create(const std::string& outbox, std::string& error) {
    Close();
    // Made under a name no reader looks at, locked, then renamed into place: a run that starts
    // meanwhile never sees an unlocked file and takes it for one whose writer is gone.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string file = outbox + kInfix + RandomSuffix();
        std::string draft = file + ".new";
        // O_EXCL refuses a draft that already exists, so two runs never share one. O_CLOEXEC keeps
        // a program started from this one from inheriting the descriptor and, with it, the lock.
        int fd = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        std::error_code ec;
        // The lock can fail when RemoveLeftDrafts in another run holds the draft for a moment. The
        // existence check matters because rename silently replaces its target, which could be
        // another run's events. Either case tries a new suffix.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || fs::exists(file, ec)) {
            ::close(fd);
            ::unlink(draft.c_str());
            continue;
        }
        if (::rename(draft.c_str(), file.c_str()) != 0) {
            if (errno == ENOENT) {  // a starting run took the fresh draft for a left one
                ::close(fd);
                continue;
            }
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(draft.c_str());
            return false;
        }
        // The lock belongs to the open descriptor and not to the name, so it survives the rename
        // and passes to fd_.
        fd_ = fd;
        path_ = file;
        return true;
    }
    error = "no free name for a waiting file";
    return false;
}

bool AnalyticsWaitingFile::Append(const Line& line, std::string& error) {
    if (fd_ < 0) {
        error = "no waiting file is open";
        return false;
    }
    std::string text = Format(line);
    const char* at = text.data();
    std::size_t left = text.size();
    // A write may take only part of the text: if 100 of 300 bytes go out, the next round starts
    // 100 bytes further on with 200 left.
    while (left > 0) {
        ssize_t n = ::write(fd_, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// When the lock is held elsewhere, `error` stays as the caller passed it, which tells that case
// from a real failure. Failures after locking keep fd_ and path_, so SetAside can still move the
// file. Results are added to `lines` and `problems` without clearing them.
bool AnalyticsWaitingFile::TakeOver(const std::string& file, std::vector<Line>& lines,
                                    std::vector<std::string>& problems, bool& cutShort, std::string& error) {
    Close();
    cutShort = false;
    // Reading is enough for flock, but Append needs the descriptor that Create opens. O_NOFOLLOW
    // makes a symbolic link fail here.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);  // its writer is still running and will write its events itself
        return false;
    }
    fd_ = fd;
    path_ = file;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        return false;
    }
    // Checked before the buffer is sized, so a huge file costs no memory. A file of exactly 64 MiB
    // still passes.
    if (static_cast<std::size_t>(info.st_size) > kMaxBytes) {
        error = "it is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return false;
    }
    std::string text;
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // If reading stopped early, this drops the unfilled zero bytes, which would otherwise be
    // parsed as text.
    text.resize(got);
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        ++number;
        if (end == std::string::npos) {
            cutShort = true;
            break;
        }
        Line line;
        std::string problem;
        if (Parse(std::string_view(text).substr(start, end - start), line, problem))
            lines.push_back(std::move(line));
        else
            problems.push_back("line " + std::to_string(number) + ": " + problem);
        start = end + 1;
    }
    return true;
}

void AnalyticsWaitingFile::Remove() {
    // Deleted while the lock is still held, so no other run can lock the file between release and
    // deletion.
    if (!path_.empty()) ::unlink(path_.c_str());
    Close();
}

std::string AnalyticsWaitingFile::SetAside(std::string& error) {
    std::string aside = StoreFile::SetAside(path_, error, "Analytics outbox");
    Close();
    return aside;
}

std::vector<std::string> AnalyticsWaitingFile::Find(const std::string& outbox) {
    fs::path box(outbox);
    // A bare file name has no parent path, so the current folder is searched.
    fs::path folder = box.has_parent_path() ? box.parent_path() : fs::path(".");
    const std::string prefix = box.filename().string() + kInfix;
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !IsSuffix(std::string_view(name).substr(prefix.size()))) continue;
        std::error_code timeError;
        found.emplace_back(fs::last_write_time(it->path(), timeError), it->path().string());
    }
    // Pairs compare by time first and then by path, so files with equal times come in name order.
    std::sort(found.begin(), found.end());
    std::vector<std::string> files;
    for (auto& [time, file] : found) files.push_back(file);
    return files;
}

void AnalyticsWaitingFile::RemoveLeftDrafts(const std::string& outbox) {
    fs::path box(outbox);
    fs::path folder = box.has_parent_path() ? box.parent_path() : fs::path(".");
    const std::string prefix = box.filename().string() + kInfix;
    std::error_code ec;
    std::vector<std::string> drafts;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The min keeps substr from throwing on names shorter than the prefix; the prefix itself
        // is compared afterwards.
        std::string_view rest = std::string_view(name).substr(std::min(name.size(), prefix.size()));
        if (name.rfind(prefix, 0) == 0 && rest.size() == kSuffixLength + 4 && rest.substr(kSuffixLength) == ".new" &&
            IsSuffix(rest.substr(0, kSuffixLength)))
            drafts.push_back(it->path().string());
    }
    for (const std::string& draft : drafts) {
        int fd = ::open(draft.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // Getting the lock shows that no running Create holds this draft. A Create caught between
        // open and flock loses its draft here and tries another name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(draft.c_str());
        ::close(fd);
    }
}

// Line breaks inside strings are escaped by dump, so one event stays on one line. Invalid UTF-8 is
// replaced instead of throwing.
std::string AnalyticsWaitingFile::Format(const Line& line) {
    return nlohmann::json{{"id", line.id},
                          {"service", line.service},
                          {"time", line.time},
                          {"session", line.session},
                          {"body", line.body}}
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           "\n";
}

bool AnalyticsWaitingFile::Parse(std::string_view text, Line& line, std::string& problem) {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problem = "it is not a JSON object";
        return false;
    }
    for (const char* key : {"id", "service", "session", "body"}) {
        auto found = j.find(key);
        if (found == j.end() || !found->is_string()) {
            problem = std::string("its \"") + key + "\" is not text";
            return false;
        }
    }
    auto time = j.find("time");
    if (time == j.end() || !time->is_number()) {
        problem = "its \"time\" is not a number";
        return false;
    }
    // The five keys were found above, so any other size means extra ones.
    if (j.size() != 5) {
        problem = "it holds keys of no event";
        return false;
    }
    // Filled only after all checks, so a rejected line leaves `line` unchanged.
    line.id = j["id"].get<std::string>();
    line.service = j["service"].get<std::string>();
    line.session = j["session"].get<std::string>();
    line.body = j["body"].get<std::string>();
    line.time = time->get<double>();
    return true;
}

}  // namespace bm
