#pragma once
// Small netCDF files for the Sentinel-3 tests, written from CDL by ncgen (Debian's netcdf-bin)
// as netCDF-4, and read back through the decode helper the build made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/child_process.h"

namespace testing_support {

// A variable of a CDL file: rows x columns (with `depth` in front when it is 3-D), each value
// a function of its row and column.
struct CdlVariable {
    std::string name;
    std::string type = "ushort";  // as CDL names it: ushort, short, int, float ...
    long rows = 41, columns = 49;
    int depth = 0;
    std::optional<std::string> fill;  // a CDL constant of the type, such as "65535US"
    std::function<long long(long row, long column)> value;
};

// The decode helper of the build, whatever folder the tests run from.
inline void useBuiltDecoder() {
    ::setenv("TESMAR_DECODE", TESMAR_DECODE_PROGRAM, 1);
}

// Writes `file` (its folder made) holding `variables`, each on dimensions of its own, in the
// format ncgen's -k names (netCDF-4 by default; "nc3", "nc6" and "nc5" are the classic ones).
inline void writeCdl(const std::filesystem::path& file, const std::vector<CdlVariable>& variables,
                     const std::string& kind = "nc4") {
    std::string dims, vars, data;
    for (std::size_t k = 0; k < variables.size(); ++k) {
        const auto& v = variables[k];
        const auto n = std::to_string(k);
        dims += "  r" + n + " = " + std::to_string(v.rows) + " ;\n  c" + n + " = " +
                std::to_string(v.columns) + " ;\n";
        if (v.depth > 0) dims += "  z" + n + " = " + std::to_string(v.depth) + " ;\n";
        vars += "  " + v.type + " " + v.name + "(" + (v.depth > 0 ? "z" + n + ", " : "") + "r" + n +
                ", c" + n + ") ;\n";
        if (v.fill) vars += "    " + v.name + ":_FillValue = " + *v.fill + " ;\n";
        vars += "    " + v.name + ":scale_factor = 0.01f ;\n";
        data += "  " + v.name + " =";
        for (int z = 0; z < std::max(v.depth, 1); ++z)
            for (long r = 0; r < v.rows; ++r)
                for (long c = 0; c < v.columns; ++c)
                    data += (z || r || c ? ", " : " ") + std::to_string(v.value(r, c));
        data += " ;\n";
    }
    std::filesystem::create_directories(file.parent_path());
    const auto cdl = file.string() + ".cdl";
    std::ofstream(cdl) << "netcdf f {\ndimensions:\n"
                       << dims << "variables:\n"
                       << vars << "data:\n"
                       << data << "}\n";
    const auto made = station::runProgram("ncgen", {"-k", kind, "-o", file.string(), cdl});
    ASSERT_TRUE(made) << "ncgen (Debian's netcdf-bin) cannot be run: " << made.error();
    ASSERT_EQ(made->exitCode, 0) << "ncgen refused " << cdl << ": " << made->err;
    std::filesystem::remove(cdl);
}

}  // namespace testing_support
