// Replays saved fuzz inputs through one target's LLVMFuzzerTestOneInput without libFuzzer, so the
// normal build (any compiler) checks every regression and seed input on each test run.
//
//   replay PATH...   every file named, and every file under every folder named, in name order
//
// Each input runs in a child process: one that crashes, aborts, throws or hangs is reported by name
// with the end of its output, and the rest still run. Exit status 1 when any input failed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
namespace fs = std::filesystem;

// Seconds an input may take before it counts as a hang (BM_REPLAY_TIMEOUT overrides).
constexpr unsigned kDefaultTimeout = 120;
// Lines of a failed input's output shown with its report.
constexpr size_t kTailLines = 15;

std::vector<std::string> Inputs(int argc, char** argv, bool& missing) {
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) {
        fs::path p = argv[i];
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            std::vector<std::string> found;
            for (auto& e : fs::recursive_directory_iterator(p, ec))
                if (e.is_regular_file()) found.push_back(e.path().string());
            std::sort(found.begin(), found.end());
            out.insert(out.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(p, ec)) {
            out.push_back(p.string());
        } else {
            std::fprintf(stderr, "replay: %s: no such file or folder\n", argv[i]);
            missing = true;
        }
    }
    return out;
}

[[noreturn]] void RunChild(const std::string& input, const std::string& outputFile, unsigned timeout) {
    std::FILE* out = std::freopen(outputFile.c_str(), "w", stdout);
    if (out) dup2(fileno(stdout), STDERR_FILENO);
    std::ifstream in(input, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "replay: %s cannot be read\n", input.c_str());
        std::_Exit(2);
    }
    alarm(timeout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::fflush(nullptr);
    std::exit(0);  // through exit, so leak checkers look at what the input left behind
}

std::string Describe(int status, unsigned timeout) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (!WIFSIGNALED(status)) return "stopped";
    int sig = WTERMSIG(status);
    if (sig == SIGALRM) return "no result after " + std::to_string(timeout) + " s (hang)";
    return std::string("killed by signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")";
}

void PrintTail(const std::string& file) {
    std::ifstream in(file);
    std::deque<std::string> tail;
    for (std::string line; std::getline(in, line);) {
        tail.push_back(line);
        if (tail.size() > kTailLines) tail.pop_front();
    }
    for (auto& l : tail) std::fprintf(stderr, "    | %s\n", l.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    bool missing = false;
    std::vector<std::string> inputs = Inputs(argc, argv, missing);
    unsigned timeout = kDefaultTimeout;
    if (const char* t = std::getenv("BM_REPLAY_TIMEOUT"); t && std::atoi(t) > 0) timeout = std::atoi(t);

    std::string scratch = (fs::temp_directory_path() / "bm-replay-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::perror("replay: cannot make a scratch folder");
        return 2;
    }
    setenv("BM_FUZZ_TMPDIR", scratch.c_str(), 1);
    std::string outputFile = scratch + "/output.txt";

    int failed = 0;
    for (const auto& input : inputs) {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("replay: fork");
            return 2;
        }
        if (pid == 0) RunChild(input, outputFile, timeout);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
        ++failed;
        std::fprintf(stderr, "FAILED %s: %s\n", input.c_str(), Describe(status, timeout).c_str());
        PrintTail(outputFile);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    std::printf("replay: %zu inputs, %d failed\n", inputs.size(), failed);
    return failed > 0 || missing ? 1 : 0;
}
