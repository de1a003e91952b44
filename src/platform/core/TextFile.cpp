#include "platform/core/TextFile.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace bm {
namespace {

using Json = nlohmann::json;

// Builds the document through the library's own DOM builder and adds the checks it lacks: the
// nesting depth, keys given twice, and where in the document a fault is.
class CheckedSax {
public:
    explicit CheckedSax(Json& root) : dom_(root, false) {}

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return Value() && dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return Value() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return Open(true) && dom_.start_object(n); }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Open(false) && dom_.start_array(n); }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        f.key = k;
        f.hasKey = true;
        if (!f.keys.insert(k).second) return Fail(std::string::npos, "the key \"" + k + "\" is given twice");
        return dom_.key(k);
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& ex) {
        // Drop the library's "[json.exception...] " tag and its own position text.
        std::string msg = ex.what();
        if (auto p = msg.find("] "); p != std::string::npos) msg.erase(0, p + 2);
        if (msg.rfind("parse error", 0) == 0)
            if (auto p = msg.find(": "); p != std::string::npos) msg.erase(0, p + 2);
        if (msg.rfind("number overflow", 0) == 0) msg = "number out of range" + msg.substr(15);
        return Fail(position, msg);
    }

    /// Byte offset of the fault (npos when the parser gave none) and its message.
    std::size_t position = std::string::npos;
    std::string message;
    std::string where;  ///< place in the document, "(top)" at the root

private:
    struct Frame {
        bool object = false;
        std::size_t count = 0;  // array elements begun so far
        std::string key;        // object key being read
        bool hasKey = false;
        std::unordered_set<std::string> keys;
    };

    bool Value() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().count;
        return true;
    }
    bool Open(bool object) {
        Value();
        if (frames_.size() >= static_cast<std::size_t>(kMaxJsonDepth))
            return Fail(std::string::npos, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        frames_.emplace_back().object = object;
        return true;
    }
    bool Fail(std::size_t at, std::string msg) {
        position = at;
        message = std::move(msg);
        // An array's last element is the one being read, except in the innermost array, where
        // the fault comes before its next element has begun.
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.object) {
                if (f.hasKey) where += (where.empty() ? "" : ".") + f.key;
            } else {
                std::size_t index = i + 1 == frames_.size() ? f.count : f.count - 1;
                where += "[" + std::to_string(index) + "]";
            }
        }
        if (where.empty()) where = "(top)";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::vector<Frame> frames_;
};

}  // namespace

bool ReadTextFile(const std::string& file, std::string& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof()) {
        error = file + ": cannot be read";
        return false;
    }
    out = ss.str();
    return true;
}

bool ParseJson(std::string_view text, const std::string& where, Json& out, std::string& error) {
    Json doc;
    CheckedSax sax(doc);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const Json::exception& e) {
        // The checked handler asks for no exceptions; this only guards against a library change.
        sax.message = e.what();
        sax.where = "(top)";
    }
    if (!ok) {
        std::string at;
        if (sax.position != std::string::npos) {
            std::size_t end = std::min(sax.position, text.size());
            std::size_t line = 1, lineStart = 0;
            for (std::size_t i = 0; i < end; ++i)
                if (text[i] == '\n') ++line, lineStart = i + 1;
            at = " at line " + std::to_string(line) + ", column " +
                 std::to_string(std::max<std::size_t>(1, end - lineStart));
        }
        error = where + ": bad JSON" + at + ": " + sax.where + ": " + ValidUtf8(sax.message);
        return false;
    }
    out = std::move(doc);
    return true;
}

bool ReadJsonFile(const std::string& file, Json& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text, error)) return false;
    return ParseJson(text, file, out, error);
}

namespace {
// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is ill-formed.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c == 0xE0)
        n = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC)
        n = 3;
    else if (c == 0xED)
        n = 3, hi = 0x9F;  // no UTF-16 surrogates
    else if (c >= 0xEE && c <= 0xEF)
        n = 3;
    else if (c == 0xF0)
        n = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3)
        n = 4;
    else if (c == 0xF4)
        n = 4, hi = 0x8F;  // nothing past U+10FFFF
    else
        return 0;
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}
}  // namespace

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = Utf8SequenceAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ValidUtf8(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = Utf8SequenceAt(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

void MakeValidUtf8(Json& j) {
    // Without recursion: a value built in memory has no depth limit.
    std::vector<Json*> todo{&j};
    while (!todo.empty()) {
        Json* v = todo.back();
        todo.pop_back();
        if (v->is_string()) {
            auto& s = v->get_ref<std::string&>();
            if (!IsValidUtf8(s)) s = ValidUtf8(s);
        } else if (v->is_array()) {
            for (auto& e : *v) todo.push_back(&e);
        } else if (v->is_object()) {
            bool badKey = false;
            for (auto it = v->begin(); it != v->end(); ++it) badKey = badKey || !IsValidUtf8(it.key());
            if (badKey) {
                Json fixed = Json::object();
                for (auto it = v->begin(); it != v->end(); ++it) fixed[ValidUtf8(it.key())] = std::move(it.value());
                *v = std::move(fixed);
            }
            for (auto& e : *v) todo.push_back(&e);
        }
    }
}

}  // namespace bm
