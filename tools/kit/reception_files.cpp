/*
 * Builds in memory the bytes of each file a station directory needs for assembling Native files,
 * and finds helper programs installed with the running one. The header templates and the stand-by
 * prologue are cut from one synthetic scene's header bytes: the first kTemplateBytes are the ASCII
 * template, and the following kPrologueDataBytes are the prologue body. The blank segments and the
 * epilogue are an xRIT header followed by zero bytes, sized from the segment constants.
 * receptionFiles gathers each file as a name, a description and its bytes for the caller to write
 * out.
 */
#include "tools/kit/reception_files.h"

#include "common/native_assembly.h"
#include "common/segment_name.h"
#include "common/segment_templates.h"
#include "common/xrit_header.h"
#include "tools/synth/native_writer.h"

namespace kit {

namespace seg = station::segments;
namespace xrit = station::xrit;

namespace {

// The ASCII product headers of a full-disk file of all twelve channels; the assembly writes
// the slot time over the placeholder.
std::string headerTemplate(bool rapidScan) {
    synth::SyntheticScene s;
    s.mark = rapidScan ? 'i' : 's';
    // Twelve zero digits are the placeholder that the assembly overwrites with the slot time, so a
    // template carries no time of its own.
    s.time = "000000000000";
    return synth::headerBytes(s).substr(0, station::assembly::kTemplateBytes);
}

std::string blankSegment(bool hrv) {
    const int lineBytes = hrv ? seg::kHrvLineBytes : seg::kVisIrLineBytes;
    // Computed in 64 bits, so lines per segment times line bytes cannot overflow an int. The
    // header is told this count times 8, its data length in bits.
    const std::uint64_t dataBytes = std::uint64_t{seg::kLinesPerSegment} * static_cast<std::uint64_t>(lineBytes);
    auto bytes = xrit::makeHeader(xrit::kFileTypeImage, seg::kSegmentHeaderBytes, dataBytes * 8,
                                  xrit::ImageStructure{10, hrv ? 5568 : 3712, seg::kLinesPerSegment, 0}, {});
    // The zeroed data follows the header, so the file is the header plus exactly dataBytes of
    // zeros.
    bytes.append(dataBytes, '\0');
    return bytes;
}

// A prologue of a full-disk scene (calibration, planned coverage, HRV windows) for slots
// whose own prologue never arrived.
std::string standByPrologue() {
    synth::SyntheticScene s;
    s.mark = 's';
    auto bytes = xrit::makeHeader(xrit::kFileTypePrologue, seg::kPrologueHeaderBytes, seg::kPrologueDataBytes * 8,
                                  std::nullopt, {});
    // The bytes right after the template part of the same synthetic output, so the ASCII templates
    // and the prologue body are consecutive pieces of one synthesized stream.
    bytes += synth::headerBytes(s).substr(station::assembly::kTemplateBytes, seg::kPrologueDataBytes);
    return bytes;
}

std::string standByEpilogue() {
    auto bytes = xrit::makeHeader(xrit::kFileTypeEpilogue, 16, (seg::kEpilogueBytes - 16) * 8, std::nullopt, {});
    // Pads with zeros so the whole file is kEpilogueBytes long, whatever size the header itself
    // came out at.
    bytes.append(static_cast<std::size_t>(seg::kEpilogueBytes) - bytes.size(), '\0');
    return bytes;
}

}  // namespace

std::vector<ReceptionFile> receptionFiles() {
    std::vector<ReceptionFile> files{
        {"cabecero.nat", "ASCII headers of full-disk Native files", headerTemplate(false)},
        {"cabecerr.nat", "ASCII headers of rapid-scan Native files", headerTemplate(true)},
    };
    // One segment-list template per satellite '1' to '4'. The same character is passed as both
    // arguments of the file name.
    for (const char satellite : {'1', '2', '3', '4'})
        files.push_back({seg::templateFileName(satellite, satellite),
                         std::string("the 112 image segments of MSG") + satellite, seg::templateText(satellite)});
    files.push_back({"zeroh", "blank HRV segment", blankSegment(true)});
    files.push_back({"zeron", "blank segment of channels 1 to 11", blankSegment(false)});
    files.push_back({"pro", "stand-by prologue", standByPrologue()});
    files.push_back({"epi", "stand-by epilogue", standByEpilogue()});
    return files;
}

std::filesystem::path builtProgram(const std::string& name) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe the result is an empty path, the same as when neither
    // candidate exists.
    if (ec) return {};
    // Beside the running program first, then in tools/NAME/NAME one level up. For /b/kit/kit and
    // the name deco, that is /b/kit/deco, then /b/tools/deco/deco.
    for (const auto& candidate :
         {self.parent_path() / name, self.parent_path().parent_path() / "tools" / name / name})
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return {};
}

std::filesystem::path standInDeco() {
    return builtProgram("deco");
}

}  // namespace kit
