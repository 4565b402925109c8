/*
 * GribFile::open reads the whole file and finds its messages with walkGrib. decode then runs the
 * helper program on one message's byte range under a time limit and reads its output with
 * readAnswer. Each failure of the child (it cannot start, it times out, it ends on a signal, it
 * exits non-zero, or its answer is unreadable) becomes a failure that begins with the message
 * number and kNotDecoded, and ends with the detail in brackets.
 */
#include "viewer/formats/grib_decoder.h"

#include <cstdlib>
#include <fstream>

#include "common/child_process.h"

namespace tesmar::formats {

namespace fs = std::filesystem;

fs::path decodeProgram() {
    // A non-empty $TESMAR_DECODE wins. Otherwise the program sits beside the running executable;
    // if /proc/self/exe cannot be read, the bare relative name is used.
    if (const char* set = std::getenv("TESMAR_DECODE"); set && *set) return set;
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::path() : self.parent_path()) / "tesmar-decode";
}

station::Result<GribFile> GribFile::open(const fs::path& path) {
    using R = station::Result<GribFile>;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // The size error is checked together with the stream, so a missing file fails here, before any
    // buffer is made.
    if (ec || !in) return R::failure("cannot be read");
    // In one read: a file of the wrong kind may be a whole Native file.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return R::failure("cannot be read");
    GribFile file;
    file.path_ = path;
    file.walk_ = walkGrib(bytes);
    if (file.walk_.messages.empty())
        return R::failure(file.walk_.stop.empty() ? "holds no GRIB message" : file.walk_.stop);
    return file;
}

station::Result<DecodedMessage> GribFile::decode(int index, const DecodeRequest& request) const {
    using R = station::Result<DecodedMessage>;
    if (index < 0 || index >= count())
        return R::failure("has no message " + std::to_string(index) + " (it holds " + std::to_string(count()) + ")");
    const auto& m = walk_.messages[static_cast<std::size_t>(index)];
    const std::string where = "message " + std::to_string(index) + ": ";
    if (!m.decodable()) return R::failure(where + m.error);

    // The helper gets the path, then the message's offset and length in decimal. --at is followed
    // by lon, lat pairs that std::to_string writes with six decimals.
    std::vector<std::string> args{path_.string(), std::to_string(m.offset), std::to_string(m.length)};
    if (request.values) args.emplace_back("--values");
    if (request.fires) args.emplace_back("--fires");
    if (!request.at.empty()) {
        args.emplace_back("--at");
        for (const auto& [lon, lat] : request.at) {
            args.push_back(std::to_string(lon));
            args.push_back(std::to_string(lat));
        }
    }
    station::ChildOptions options;
    options.timeout = request.limit;
    auto run = station::runProgram(decodeProgram(), args, options);
    auto refused = [&](const std::string& detail) { return R::failure(where + kNotDecoded + " (" + detail + ")"); };
    if (!run) return refused("the decoder cannot be started: " + run.error());
    if (run->timedOut) {
        // A whole number of seconds reads as seconds: 10000 gives "10 s", while 2500 gives "2500
        // ms".
        const auto ms = request.limit.count();
        return refused("the decoder took longer than " +
                       (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms"));
    }
    if (run->signal != 0) return refused("the decoder ended on signal " + std::to_string(run->signal));
    if (run->exitCode != 0) {
        // Only the first line of stderr is kept, and the helper's "tesmar-decode: " prefix (15
        // characters) is removed from it.
        std::string why = run->err.substr(0, run->err.find('\n'));
        if (why.rfind("tesmar-decode: ", 0) == 0) why.erase(0, 15);
        return refused(why.empty() ? "the decoder failed" : why);
    }
    // The index and offset of our own walk go into the facts, not anything the helper claims.
    auto answer = readAnswer(run->out, index, m.offset);
    if (!answer) return refused(answer.error());
    return answer;
}

}  // namespace tesmar::formats
