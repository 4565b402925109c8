#pragma once
// The SAF fixtures, written once per test program by the HDF5 writer; the decode helper is the
// one the build made (the tests run from their own folder, not beside tesmar).

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/child_process.h"
#include "tests/formats/saf_fixtures.h"

namespace testing_support {

inline const std::filesystem::path& safFixtureDir() {
    static const std::filesystem::path dir = [] {
        ::setenv("TESMAR_DECODE", TESMAR_DECODE_PROGRAM, 1);
        const auto d = std::filesystem::temp_directory_path() /
                       ("station-saf-fixtures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        const auto made = station::runProgram(SAF_FIXTURES_PROGRAM, {d.string()});
        if (!made || made->exitCode != 0)
            throw std::runtime_error("the SAF fixtures could not be written");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("station-saf-fixtures-" + std::to_string(::getpid())),
                                        ec);
        });
        return d;
    }();
    return dir;
}

inline std::filesystem::path safFixture(std::string_view name) {
    return safFixtureDir() / std::string(name);
}

}  // namespace testing_support
