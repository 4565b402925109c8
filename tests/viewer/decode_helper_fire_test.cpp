// The decode helper under fire: GRIB, HDF5 and netCDF files cut short, inflated, scrambled or
// replaced by noise, read through the real helper by the viewer's readers and by the commands.
// Every read ends with its values or a message, every command with exit 0 or 1 and one line on
// stderr, and nothing is left behind: no helper process, no open descriptor.

#include <dirent.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <random>

#include "tests/formats/grib_fixtures.h"
#include "tests/formats/saf_fixtures.h"
#include "tests/support/grib_files.h"
#include "tests/support/saf_files.h"
#include "tests/support/sentinel3_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/formats/grib_decoder.h"
#include "viewer/formats/netcdf_reader.h"
#include "viewer/formats/saf_reader.h"

namespace {

namespace fs = std::filesystem;
namespace f = tesmar::formats;
using testing_support::TempDir;

// Counts the entries in /proc/self/fd, including "." and "..". The count is only compared with a
// baseline, so those extra entries cancel out. If /proc cannot be opened, both counts are 0.
int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// Reads the whole file in binary so the broken variants start from its exact bytes.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The ways a file arrives broken.
std::vector<std::pair<std::string, std::string>> broken(const std::string& whole) {
    // The fixed seed makes the noise and scrambled variants the same on every run.
    const std::size_t n = whole.size();
    std::mt19937 noise(7);
    std::string random(n, '\0');
    for (auto& c : random) c = static_cast<char>(noise());
    std::string scrambled = whole;
    // Overwrites up to 96 bytes starting a third of the way in. The std::min keeps the loop inside
    // a short file.
    for (std::size_t i = n / 3; i < std::min(n, n / 3 + 96); ++i) scrambled[i] = static_cast<char>(noise());
    std::string inflated = whole;
    // Appends 1 MiB of 0xff bytes after the intact content.
    inflated.append(1 << 20, '\xff');
    return {{"empty", ""},
            {"a tenth", whole.substr(0, n / 10)},
            {"half", whole.substr(0, n / 2)},
            {"one byte short", whole.substr(0, n - 1)},
            {"inflated", inflated},
            {"scrambled", scrambled},
            {"noise", random}};
}

class DecodeHelperUnderFire : public testing::Test {
  protected:
    // Points the readers at the built decode helper, so every read below runs a real helper
    // process.
    void SetUp() override { testing_support::useBuiltDecoder(); }
    // Nothing of the helper outlives a read.
    void expectNothingLeft(const std::string& what) {
        // With WNOHANG, waitpid returns -1 only when the process has no children at all. A return
        // of 0 means a helper is still running, and a pid means an exited helper was never reaped.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << what << ": a helper left behind";
        EXPECT_EQ(openDescriptors(), descriptors_) << what << ": a descriptor left open";
    }
    TempDir dir;
    // This baseline is taken when the fixture is constructed, after dir (declaration order) and
    // before SetUp.
    int descriptors_ = openDescriptors();
};

TEST_F(DecodeHelperUnderFire, TheReadersGetValuesOrAMessage) {
    // Each decode gets a 5 s limit, so a helper that hangs on a broken file ends in an error
    // instead of stalling the test.
    const auto limit = std::chrono::milliseconds(5000);
    const auto grib = bytesOf(testing_support::gribFixture(grib_fixtures::kTwoMessagesFile));
    for (const auto& [how, bytes] : broken(grib)) {
        dir.write("broken.grib", bytes);
        const auto file = f::GribFile::open(dir / "broken.grib");
        // Failing to open is an accepted outcome, as long as the error carries a message.
        if (!file) {
            EXPECT_FALSE(file.error().empty()) << how;
            continue;
        }
        // Each message that open reported is decoded. A failed decode must also carry a message,
        // and a successful one is accepted as it is.
        for (int i = 0; i < file->count(); ++i) {
            f::DecodeRequest request;
            request.limit = limit;
            const auto d = file->decode(i, request);
            if (!d) {
                EXPECT_FALSE(d.error().empty()) << how;
            }
        }
        expectNothingLeft("GRIB " + how);
    }

    const auto saf = bytesOf(testing_support::safFixture(saf_fixtures::kLstEuro));
    for (const auto& [how, bytes] : broken(saf)) {
        dir.write(std::string(saf_fixtures::kLstEuro), bytes);
        const auto read = f::readSafFile(dir / std::string(saf_fixtures::kLstEuro), limit);
        if (!read) {
            EXPECT_FALSE(read.error().empty()) << how;
        }
        expectNothingLeft("HDF5 " + how);
    }

    // Writes a netCDF file whose variable holds row*100+column with an unsigned short fill of
    // 65535. The file is then broken in every way.
    testing_support::writeCdl(dir / "whole.nc", {{.name = "Oa08_radiance", .fill = "65535US",
                                                   .value = [](long r, long c) { return r * 100 + c; }}});
    for (const auto& [how, bytes] : broken(bytesOf(dir / "whole.nc"))) {
        dir.write("broken.nc", bytes);
        f::NetcdfRequest request;
        request.variables = {"Oa08_radiance"};
        // Subsampling every 2 by 3 and asking for extremes sends the broken file through more of
        // the reader than a plain read would.
        request.every = std::array<long, 2>{2, 3};
        request.extremes = true;
        request.limit = limit;
        const auto read = f::readNetcdf(dir / "broken.nc", request);
        if (!read) {
            EXPECT_FALSE(read.error().empty()) << how;
        }
        expectNothingLeft("netCDF " + how);
    }
}

TEST_F(DecodeHelperUnderFire, TheCommandsSayWhyInOneLine) {
    const auto grib = bytesOf(testing_support::gribFixture(grib_fixtures::kTwoMessagesFile));
    const auto saf = bytesOf(testing_support::safFixture(saf_fixtures::kLstEuro));
    for (const auto& [how, bytes] : broken(grib)) {
        dir.write("broken.grib", bytes);
        const auto run = testing_support::runTesmar({"grib", (dir / "broken.grib").string()});
        // A command may succeed or fail with exit 1. When it fails, stderr must hold one line and
        // stdout must stay empty.
        EXPECT_TRUE(run.code == 0 || run.code == 1) << how << ": " << run.err;
        if (run.code == 1) {
            EXPECT_TRUE(testing_support::saidInOneLine(run)) << how << ": " << run.err;
            EXPECT_TRUE(run.out.empty()) << how;
        }
        expectNothingLeft("tesmar grib " + how);
    }
    for (const auto& [how, bytes] : broken(saf)) {
        dir.write(std::string(saf_fixtures::kLstEuro), bytes);
        const auto run = testing_support::runTesmar({"saf", (dir / std::string(saf_fixtures::kLstEuro)).string()});
        EXPECT_TRUE(run.code == 0 || run.code == 1) << how << ": " << run.err;
        if (run.code == 1) {
            EXPECT_TRUE(testing_support::saidInOneLine(run)) << how << ": " << run.err;
            EXPECT_TRUE(run.out.empty()) << how;
        }
        expectNothingLeft("tesmar saf " + how);
    }
}

}  // namespace
