#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bm {

/// A file beside the analytics outbox that holds events the outbox could not take yet (another
/// program held its file), one JSON line each, so that a run that is killed or ends before the file
/// is free keeps them for the next start. The run that writes a file holds a lock on it for as long
/// as it is open; another run takes over only a file whose writer is gone.
class AnalyticsWaitingFile {
public:
    /// One waiting event, as the outbox queues it.
    struct Line {
        std::string id;
        std::string service;
        double time = 0;
        std::string session;
        std::string body;  ///< the body's JSON text
    };

    AnalyticsWaitingFile() = default;
    /// Closes the file and releases its lock; the file stays for the next start.
    ~AnalyticsWaitingFile();
    AnalyticsWaitingFile(AnalyticsWaitingFile&& other) noexcept;
    AnalyticsWaitingFile& operator=(AnalyticsWaitingFile&& other) noexcept;
    AnalyticsWaitingFile(const AnalyticsWaitingFile&) = delete;
    AnalyticsWaitingFile& operator=(const AnalyticsWaitingFile&) = delete;

    /// Creates a fresh file `outbox.waiting-XXXXXXXX`, locked by this process before any other
    /// run can see it. False with `error` when it cannot be made.
    bool Create(const std::string& outbox, std::string& error);
    /// Appends one event as a line (one write, so a kill leaves at most the last line unfinished).
    bool Append(const Line& line, std::string& error);
    /// Locks and reads a file left by an earlier run. False when a live run holds it (nothing is
    /// read) or it cannot be read (`error` says why). Lines that are not events go to `problems`;
    /// a last line without its end (a write cut short by a kill) is left out and `cutShort` set.
    bool TakeOver(const std::string& file, std::vector<Line>& lines, std::vector<std::string>& problems, bool& cutShort,
                  std::string& error);
    /// Deletes the file (its events are in the outbox now) and releases it.
    void Remove();
    /// Moves the file to the first free `file.damaged[.N]` and releases it; returns the new name.
    std::string SetAside(std::string& error);
    /// The file's path; empty when none is open.
    const std::string& Path() const { return path_; }

    /// The waiting files beside `outbox` left by runs, oldest first.
    static std::vector<std::string> Find(const std::string& outbox);
    /// Deletes the drafts of waiting files that a killed run left before it could use them (a
    /// draft never holds an event; one whose run still makes it is left alone).
    static void RemoveLeftDrafts(const std::string& outbox);
    /// One event as its line, newline included.
    static std::string Format(const Line& line);
    /// Reads one line (without its newline); false with `problem` when it is no event line.
    static bool Parse(std::string_view text, Line& line, std::string& problem);

    /// A waiting file is read whole; a bigger one is set aside unread.
    static constexpr std::size_t kMaxBytes = 64u << 20;

private:
    void Close();

    int fd_ = -1;
    std::string path_;
};

}  // namespace bm
