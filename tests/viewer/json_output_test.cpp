// Whatever bytes a damaged Native file holds, a command either refuses it in one line with no
// output, or prints one line of valid UTF-8 JSON that names a time only where the file holds one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fuzz/native_patches.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/cli/cli.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

auto run(const std::vector<std::string>& args) {
    return testing_support::runTesmar(args);
}

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Native file one of the kept inputs of the Native reader's fuzzing makes, in `dir`.
std::string damagedFile(TempDir& dir, const fs::path& input) {
    const auto program = bytesOf(input);
    std::string bytes;
    fuzzing::native_patches::apply(fuzzing::native_patches::bases(dir.path()), program.data(),
                                   program.size(), bytes);
    dir.write("damaged.nat", bytes);
    return (dir / "damaged.nat").string();
}

TEST(JsonOutput, DamagedNativeFilesGiveValidJsonOrARefusal) {
    TempDir dir;
    int inputs = 0;
    for (const auto& input :
         fs::directory_iterator(fs::path(STATION_FUZZ_REGRESSIONS) / "native")) {
        SCOPED_TRACE(input.path().filename().string());
        ++inputs;
        const auto file = damagedFile(dir, input.path());
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"info", file},
                 {"value", file, "--channel", "9", "--lon", "0", "--lat", "0"},
                 {"nav", "--lonlat", "0", "0", "--file", file}}) {
            SCOPED_TRACE(args.front());
            const auto r = run(args);
            if (r.code != 0) {
                EXPECT_EQ(r.code, 1);
                EXPECT_TRUE(testing_support::saidInOneLine(r));
                continue;
            }
            ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
            // The strict parser refuses bytes that are not UTF-8.
            const auto j = nlohmann::json::parse(r.out, nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << r.out;
            if (j.contains("bsc")) {
                const auto time = j["bsc"].get<std::string>();
                EXPECT_TRUE(std::all_of(time.begin(), time.end(),
                                        [](unsigned char c) { return std::isdigit(c); }));
            }
        }
    }
    EXPECT_GE(inputs, 3);
}

TEST(JsonOutput, ASceneTimeThatIsNoTimeIsRefused) {
    TempDir dir;
    const auto r = run({"info", damagedFile(dir, fs::path(STATION_FUZZ_REGRESSIONS) / "native" /
                                                     "scene-time-not-digits")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("scene time is not a time"), std::string::npos) << r.err;
}

TEST(JsonOutput, BytesThatAreNotUtf8AreReplaced) {
    TempDir dir;
    const auto r = run({"info", damagedFile(dir, fs::path(STATION_FUZZ_REGRESSIONS) / "native" /
                                                     "channels-not-utf8")});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_NE(j["channels"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos)
        << r.out;  // U+FFFD
}

}  // namespace
