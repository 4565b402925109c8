/*
 * Runs the cloud-top analysis over a list of files. Each file goes through analyseCloudFile; its
 * results text is appended to the station's results file through a single AppendedFile held for
 * the whole run, and its three tops are filed into the caller's table. A file that cannot be
 * analysed keeps its reason in its outcome and the run moves on. An open or write failure on the
 * results file ends the run at once, and the outcomes gathered so far are not returned.
 */
#include "viewer/analysis/cloud_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tesmar::analysis {

namespace {

// The results file, opened for appending at the first file analysed and kept open while the
// run lasts: a run that analyses nothing makes no results file.
class AppendedFile {
  public:
    explicit AppendedFile(const std::filesystem::path& path) : path_(path) {}
    ~AppendedFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    AppendedFile(const AppendedFile&) = delete;
    AppendedFile& operator=(const AppendedFile&) = delete;

    // A file's lines in one write, so a file never leaves part of its lines.
    std::string append(std::string_view text) {
        // The open is put off until the first append, so a run in which every file is skipped
        // never creates the results file.
        if (fd_ < 0) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd_ < 0)
                return path_.string() + " cannot be opened for appending: " + std::strerror(errno);
        }
        std::size_t done = 0;
        // write may accept fewer bytes than asked, so the loop resumes from `done` until the whole
        // text is out. A call interrupted by a signal is retried, and a return of 0 is treated as
        // a failure so the loop cannot spin.
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return path_.string() + " cannot be written: " + std::strerror(errno);
            done += static_cast<std::size_t>(n);
        }
        return {};
    }

  private:
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace

std::string cloudResultsText(const CloudFile& file) {
    std::string text;
    // Three lines, each ending in "\n", then " \n" as the separator, which makes four lines per
    // file.
    for (const auto& top : file.tops) text += top.text + "\n";
    return text + " \n";
}

station::Result<std::vector<CloudOutcome>> runCloudTops(
    const std::filesystem::path& station, const std::vector<std::filesystem::path>& files,
    const LimitsOf& limits, bool shortSpan, CloudTable& table,
    const std::function<void(int, int)>& progress) {
    using R = station::Result<std::vector<CloudOutcome>>;
    AppendedFile results(station / kCloudResultsFile);

    std::vector<CloudOutcome> outcomes;
    for (const auto& path : files) {
        CloudOutcome o{path, std::nullopt, {}};
        auto analysed = analyseCloudFile(path, limits, shortSpan);
        if (analysed) {
            // Appending comes before filing, so a write failure returns before this file reaches
            // the table.
            if (const auto why = results.append(cloudResultsText(*analysed)); !why.empty())
                return R::failure(why);
            // Filing replaces any entry with the same keys and rank, so the later of two files
            // under equal keys wins.
            for (const auto& top : analysed->tops) table.file(analysed->keys, top.rank, top.filed);
            o.analysed = std::move(*analysed);
        } else {
            o.skipped = analysed.error();
        }
        outcomes.push_back(std::move(o));
        if (progress) progress(static_cast<int>(outcomes.size()), static_cast<int>(files.size()));
    }
    return outcomes;
}

}  // namespace tesmar::analysis
