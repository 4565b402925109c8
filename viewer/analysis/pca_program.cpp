/*
 * Runs the station's principal-components program and returns the weights it leaves behind.
 * runPcaProgram checks for STATION/pca, deletes the old corriso.txt, runs the program in the
 * station directory under a time limit, and turns a timeout, a signal or a non-zero exit into a
 * failure. Only after a clean exit does it parse the new file with readCorriso.
 */
#include "viewer/analysis/pca_program.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "common/child_process.h"

namespace tesmar::analysis {

namespace {

// %g drops trailing zeros, so 10000 ms prints as 10 and 2500 ms as 2.5.
std::string seconds(std::chrono::milliseconds t) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(t.count()) / 1000.0);
    return text;
}

}  // namespace

station::Result<PcaWeights> runPcaProgram(const std::filesystem::path& station,
                                          std::chrono::milliseconds limit) {
    using R = station::Result<PcaWeights>;
    std::error_code ec;
    // Absolute, as the child starts in the station directory.
    const auto program = std::filesystem::absolute(station / "pca", ec);
    if (ec || !std::filesystem::is_regular_file(program, ec))
        return R::failure("No principal-components program: " + (station / "pca").string() +
                          " does not exist");
    const auto corriso = station / "corriso.txt";
    // Removing a file that is not there is not an error, so only a failed deletion stops the run.
    std::filesystem::remove(corriso, ec);
    if (ec) return R::failure("cannot remove the old " + corriso.string() + ": " + ec.message());

    station::ChildOptions options;
    options.workDir = station;
    options.timeout = limit;
    auto child = station::ChildProcess::start(program, {}, options);
    if (!child) return R::failure(child.error());
    const auto& done = child->wait();
    if (done.timedOut)
        return R::failure(program.string() + " did not finish within " + seconds(limit) + " s");
    if (done.exitCode != 0) {
        std::string why = done.signal != 0
                              ? " was ended by signal " + std::to_string(done.signal)
                              : " failed with exit code " + std::to_string(done.exitCode);
        // Only the first line of the program's error output is quoted; nothing is added when that
        // line is empty.
        const auto said = done.err.substr(0, done.err.find('\n'));
        if (!said.empty()) why += " (" + said + ")";
        return R::failure(program.string() + why);
    }
    if (!std::filesystem::exists(corriso, ec))
        return R::failure(program.string() + " left no " + corriso.filename().string());
    return readCorriso(corriso);
}

}  // namespace tesmar::analysis
