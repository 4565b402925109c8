// Our product layouts against the widths ecCodes expands the same WMO sequences to.

#include "viewer/formats/bufr_layouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/child_process.h"

using namespace tesmar::formats;

namespace {

// product → widths, as the fixture writer read them from ecCodes.
std::map<std::string, std::vector<int>> eccodesWidths() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("station-bufr-layouts-" + std::to_string(::getpid()));
    const auto made = station::runProgram(BUFR_FIXTURES_PROGRAM, {dir.string()});
    if (!made || made->exitCode != 0)
        throw std::runtime_error("the BUFR fixtures could not be written");
    std::map<std::string, std::vector<int>> widths;
    std::ifstream in(dir / "layouts.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string product;
        words >> product;
        for (int w; words >> w;) widths[product].push_back(w);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return widths;
}

std::vector<int> ourWidths(BufrProduct product, int X, int Y) {
    BufrMessage m;
    m.F = 3, m.X = X, m.Y = Y;
    std::vector<int> widths;
    const auto layout = productLayout(product, m, {});
    for (const auto& e : layout->layout.entries) widths.push_back(e.width);
    return widths;
}

}  // namespace

TEST(BufrLayouts, MatchEccodesExpansion) {
    const auto theirs = eccodesWidths();
    ASSERT_EQ(theirs.count("gii"), 1u);
    ASSERT_EQ(theirs.count("amv"), 1u);
    EXPECT_EQ(ourWidths(BufrProduct::Gii, 1, 71), theirs.at("gii"));
    // Motion vectors: only the first 18 elements are read; the sequence goes on.
    const auto amv = ourWidths(BufrProduct::Amv, 10, 14);
    ASSERT_GT(theirs.at("amv").size(), amv.size());
    EXPECT_EQ(amv, std::vector<int>(theirs.at("amv").begin(), theirs.at("amv").begin() + 18));
}
