#pragma once
// The GRIB fixtures, written once per test program by the ecCodes writer, and the decode
// helper the decoding runs (the tests run from their own folder, not beside tesmar).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "tests/formats/grib_fixtures.h"

namespace testing_support {

inline const std::filesystem::path& gribFixtureDir() {
    static const std::filesystem::path dir = [] {
        ::setenv("TESMAR_DECODE", TESMAR_DECODE_PROGRAM, 1);
        const auto d = std::filesystem::temp_directory_path() / ("station-grib-fixtures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        const auto made = station::runProgram(GRIB_FIXTURES_PROGRAM, {d.string()});
        if (!made || made->exitCode != 0) throw std::runtime_error("the GRIB fixtures could not be written");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("station-grib-fixtures-" + std::to_string(::getpid())),
                                        ec);
        });
        return d;
    }();
    return dir;
}

inline std::filesystem::path gribFixture(std::string_view name) { return gribFixtureDir() / std::string(name); }

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
