/*
 * Runs a `tesmar products` child only inside runUntil's windows and keeps it stopped otherwise.
 * start launches it and pauses it at once. runUntil sends SIGCONT, splits its stdout into lines,
 * then pauses it again. finish sends SIGTERM and then resumes it so the stopped process can act on
 * the signal. read_ persists across calls, so each printed line is handed out once.
 */
#include "tools/soak/product_service.h"

#include <signal.h>

#include <fstream>
#include <thread>

namespace soak {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The state letter of /proc/PID/stat: 'T' once a stop signal has taken effect.
char processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return '?';
    // The command name in parentheses may hold anything; the state follows its last ')'.
    const auto close = line.rfind(')');
    // For "12 (a) b) T ...", the last ')' is the one before " T", and the state letter sits two
    // characters past it.
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

}  // namespace

std::optional<long> residentKb(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) {
            try {
                // substr(6) leaves something like "   1234 kB". stol skips the leading blanks and
                // stops at " kB", giving 1234.
                return std::stol(line.substr(6));
            } catch (...) {
                return std::nullopt;
            }
        }
    return std::nullopt;
}

station::Result<ProductService> ProductService::start(const fs::path& tesmar,
                                                       const fs::path& station,
                                                       double everySeconds) {
    using R = station::Result<ProductService>;
    auto child = station::ChildProcess::start(
        tesmar, {"products", "--dir", station.string(), "--every", std::to_string(everySeconds),
                 "--no-towns"});
    if (!child) return R::failure(child.error());
    ProductService service(std::move(*child));
    service.pause();
    return service;
}

// Stopped with its whole group, and only taken as stopped once the kernel says so: a signal
// to another process takes effect some time after kill() returns.
void ProductService::pause() {
    if (child_.finished()) return;
    ::kill(-child_.pid(), SIGSTOP);
    // Polls at most 2000 times, one millisecond apart. A zombie or an unreadable stat ('?') counts
    // as done, since that process will not run again.
    for (int i = 0; i < 2000; ++i) {
        const char state = processState(child_.pid());
        if (state == 'T' || state == 't' || state == 'Z' || state == '?') return;
        std::this_thread::sleep_for(1ms);
    }
}

void ProductService::resume() {
    if (!child_.finished()) ::kill(-child_.pid(), SIGCONT);
}

std::vector<std::string> ProductService::runUntil(
    const std::function<bool(const std::vector<std::string>&)>& enough,
    std::chrono::milliseconds limit) {
    std::vector<std::string> lines;
    const auto until = std::chrono::steady_clock::now() + limit;
    resume();
    while (true) {
        const bool done = child_.waitFor(20ms);
        const auto& out = child_.output().out;
        // read_ moves only past newlines it finds, so a trailing partial line waits for a later
        // pass or call.
        for (auto end = out.find('\n', read_); end != std::string::npos;
             end = out.find('\n', read_)) {
            lines.push_back(out.substr(read_, end - read_));
            read_ = end + 1;
        }
        // Checked after draining, so the lines printed just before the child exits are still
        // returned.
        if (done || enough(lines) || std::chrono::steady_clock::now() >= until) break;
    }
    pause();
    return lines;
}

std::optional<long> ProductService::residentKb() const {
    if (child_.finished()) return std::nullopt;
    return soak::residentKb(std::to_string(child_.pid()));
}

int ProductService::finish(std::chrono::milliseconds limit) {
    if (!child_.finished()) {
        ::kill(child_.pid(), SIGTERM);
        resume();
        // A service still running after `limit` is killed, and wait then reports its exit code.
        if (!child_.waitFor(limit)) child_.kill();
    }
    return child_.wait().exitCode;
}

}  // namespace soak
