#pragma once
#include <string>
#include <string_view>

namespace bm {

class Component;

/// The log lines one fetch of a maker's document writes. The first kMaxLines reach the log; later
/// ones are only counted, and End writes one line saying how many were left out. A document of a
/// hundred thousand bad entries so costs the log a few dozen lines, not a few hundred thousand.
class FetchLog {
public:
    static constexpr int kMaxLines = 50;  ///< lines one fetch writes at most, besides the one counting the rest

    /// Starts counting a new fetch's lines.
    void Begin();
    /// An information line of the fetch.
    void Info(std::string_view message);
    /// An error of `component`, written as KorvoWeb::LogError writes it.
    void Error(const Component& component, const std::string& what);
    /// When lines were left out, one line of `component` saying how many; then starts over.
    void End(const Component& component);

    /// Lines left out since Begin (tests read it).
    long leftOut() const { return leftOut_; }

private:
    bool Admit();
    int written_ = 0;
    long leftOut_ = 0;
};

}  // namespace bm
