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
#include "viewer/cli/cli.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct Run {
    int code;
    std::string out, err;
};

Run run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = tesmar::runCli(args, out, err);
    return {code, out.str(), err.str()};
}

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(JsonOutput, DamagedNativeFilesGiveValidJsonOrARefusal) {
    TempDir dir;
    const auto& bases = fuzzing::native_patches::bases(dir.path());
    int inputs = 0;
    for (const auto& input :
         fs::directory_iterator(fs::path(STATION_FUZZ_REGRESSIONS) / "native")) {
        SCOPED_TRACE(input.path().filename().string());
        ++inputs;
        const auto program = bytesOf(input.path());
        std::string bytes;
        fuzzing::native_patches::apply(bases, program.data(), program.size(), bytes);
        const auto file = (dir / "damaged.nat").string();
        dir.write("damaged.nat", bytes);
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"info", file},
                 {"value", file, "--channel", "9", "--lon", "0", "--lat", "0"},
                 {"nav", "--lonlat", "0", "0", "--file", file}}) {
            SCOPED_TRACE(args.front());
            const auto r = run(args);
            if (r.code != 0) {
                EXPECT_EQ(r.code, 1);
                EXPECT_TRUE(r.out.empty()) << r.out;
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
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
    const auto& bases = fuzzing::native_patches::bases(dir.path());
    const auto program =
        bytesOf(fs::path(STATION_FUZZ_REGRESSIONS) / "native" / "scene-time-not-digits");
    std::string bytes;
    fuzzing::native_patches::apply(bases, program.data(), program.size(), bytes);
    dir.write("a.nat", bytes);
    const auto r = run({"info", (dir / "a.nat").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("scene time is not a time"), std::string::npos) << r.err;
}

TEST(JsonOutput, BytesThatAreNotUtf8AreReplaced) {
    TempDir dir;
    const auto& bases = fuzzing::native_patches::bases(dir.path());
    const auto program =
        bytesOf(fs::path(STATION_FUZZ_REGRESSIONS) / "native" / "channels-not-utf8");
    std::string bytes;
    fuzzing::native_patches::apply(bases, program.data(), program.size(), bytes);
    dir.write("a.nat", bytes);
    const auto r = run({"info", (dir / "a.nat").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_NE(j["channels"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos)
        << r.out;  // U+FFFD
}

}  // namespace
