#pragma once
// The product service of a soaked station: `tesmar products` on the scratch station, looking
// at nats/ every tenth of a second. The soak lets it run only between the reception
// processor's ticks and keeps it stopped (SIGSTOP) meanwhile: it then never sees a Native file
// between its publication and its re-dating to the soak's clock, and every picture it makes
// can be told to the slot it was given.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/result.h"

namespace soak {

class ProductService {
  public:
    // Starts `tesmar products --dir STATION --every SECONDS --no-towns`, and stops it at once.
    static station::Result<ProductService> start(const std::filesystem::path& tesmar,
                                                 const std::filesystem::path& station,
                                                 double everySeconds);

    // Lets it run until `enough` is true of the lines it printed meanwhile, until it ends or
    // until `limit` passes, then stops it again. Gives the complete lines it printed.
    std::vector<std::string> runUntil(
        const std::function<bool(const std::vector<std::string>&)>& enough,
        std::chrono::milliseconds limit);
    std::vector<std::string> runFor(std::chrono::milliseconds span) {
        return runUntil([](const std::vector<std::string>&) { return false; }, span);
    }

    bool ended() const { return child_.finished(); }
    // Its resident memory in KiB, read from /proc; nothing once it has ended.
    std::optional<long> residentKb() const;
    // Asks it to end (SIGTERM) and waits for it; gives its exit code (-1 for a signal or a
    // service that would not end within `limit`).
    int finish(std::chrono::milliseconds limit);
    // What it said on stderr so far.
    const std::string& errors() const { return child_.output().err; }

  private:
    explicit ProductService(station::ChildProcess child) : child_(std::move(child)) {}
    void pause();
    void resume();

    station::ChildProcess child_;
    std::size_t read_ = 0;  // how much of its output has been handed out as lines
};

// The resident memory of a process in KiB (VmRSS of /proc/PID/status; "self" for this one).
std::optional<long> residentKb(const std::string& pid);

}  // namespace soak
