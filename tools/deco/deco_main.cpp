// deco: the station's stand-in for an xRIT decompressor. It passes on segments whose data is
// not compressed and refuses everything else, so the reception runs end to end on our own
// synthetic slots and a real decompressor can take its place without changing the caller.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "common/command_line.h"
#include "common/decompressor.h"
#include "common/durable_file.h"
#include "tools/deco/segment_check.h"

namespace {

namespace fs = std::filesystem;
using deco::kUnreadable, deco::kUsage, deco::kWriteFailed;

// Larger than any segment by far; a file beyond it is not one, and is not read into memory.
constexpr std::uintmax_t kLargest = 64u << 20;

// This text is the app's description, shown by --help along with the options.
constexpr const char* kDescription =
    R"(deco: writes the decompressed form of the xRIT segment INPUT into the current directory,
under INPUT's file name with its final "-C_" replaced by "-__", and exits 0.

This is the station's stand-in: it handles only segments whose own headers say their data is
not compressed (an image structure record with compression flag 0), which it passes on
unchanged. Broadcast segments are compressed; to handle them, a real station points "deco" in
the station directory at its installed xRIT decompressor, through a symbolic link or a small
wrapper that takes the same single argument and writes the same output name.)";

// This text goes below the options as the help footer. The codes it lists are the kUsage,
// kUnreadable and kWriteFailed values returned by main.
constexpr const char* kExitCodes =
    R"(Nothing is written on a refusal, and an existing output is never replaced.

exit codes:
  0  written
  2  usage: not one argument, or a name that does not end in "-C_"
  3  the input cannot be read, or its header is damaged or not a segment's
  4  the data is compressed (flag 1 lossless, 2 lossy): a real decompressor is needed
  5  the output cannot be written, or exists already)";

// Every failure path goes through here, so each refusal is one "deco: " line on stderr plus its
// exit code.
int refuse(int code, const std::string& why) {
    std::cerr << "deco: " << why << '\n';
    return code;
}

}  // namespace

// The steps run in this order: parse, check the name, check the size, read whole, check the
// segment, refuse an existing output, write. Nothing is written unless every check before the
// write passes.
int main(int argc, char** argv) {
    std::string inputText;
    CLI::App app{kDescription, "deco"};
    app.add_option("INPUT", inputText, "the compressed segment")->required();
    app.footer(kExitCodes);
    // A returned code means parsing already ended the run. 0 (as after --help) stays 0, and any
    // other code becomes kUsage.
    if (const auto code =
            station::cli::parse(app, {argv + 1, argv + argc}, "deco", std::cout, std::cerr))
        return *code == 0 ? 0 : kUsage;
    const fs::path input = inputText;
    // Only the file name is used, so the output lands in the current directory whatever folder
    // INPUT is in.
    const auto outputName = station::decompressedSegmentName(input.filename().string());
    if (!outputName)
        return refuse(kUsage, input.filename().string() +
                                  " is not a compressed segment name (it must end in -C_)");

    std::error_code ec;
    const auto size = fs::file_size(input, ec);
    // A directory or other non-regular file is refused here. `ec` is reused, and is_regular_file
    // overwrites it.
    if (ec || !fs::is_regular_file(input, ec))
        return refuse(kUnreadable, "cannot read " + input.string());
    // kLargest is 64 << 20 = 67,108,864 bytes, so anything larger is refused before any
    // allocation.
    if (size > kLargest)
        return refuse(kUnreadable, input.string() + " is too large to be a segment");
    std::string bytes(size, '\0');
    {
        std::ifstream in(input, std::ios::binary);
        // The read must fill exactly the size found earlier, and the next peek must hit end of
        // file. A file that shrank or grew in between is refused rather than copied in part.
        if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
            static_cast<std::uintmax_t>(in.gcount()) != size ||
            in.peek() != std::ifstream::traits_type::eof())
            return refuse(kUnreadable, "cannot read " + input.string() + " whole");
    }

    // The verdict brings its own exit code and reason. `bytes` is passed on unchanged only when
    // the code is kWritten.
    if (const auto verdict = deco::checkSegment(bytes, input.string());
        verdict.code != deco::kWritten)
        return refuse(verdict.code, verdict.why);

    const fs::path output = *outputName;
    // symlink_status counts a link as existing even when its target does not, so a dangling link
    // is not written through either.
    if (fs::exists(fs::symlink_status(output, ec)))
        return refuse(kWriteFailed, output.string() + " exists already; it was left as it was");
    station::DurableFile file(output);
    file.write(bytes);
    // The expected byte count is handed to publish, and any failure it reports becomes exit code 5
    // with its message.
    const auto written = file.publish(station::IfExists::Keep, bytes.size());
    if (!written) return refuse(kWriteFailed, written.error());
    return 0;
}
