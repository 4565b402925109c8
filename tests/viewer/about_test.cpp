#include "viewer/about.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Every library reports a version as digits and dots: a macro that was not expanded, or a
// library that said nothing, shows here.
TEST(About, NamesTheVersionTheStationAndEachLibrary) {
    const std::regex version(R"(\d+\.\d+(\.\d+)?)");
    EXPECT_TRUE(std::regex_match(std::string(tesmar::programVersion()), version))
        << tesmar::programVersion();
    const auto libraries = tesmar::libraryVersions();
    EXPECT_EQ(libraries.size(), 7u);
    for (const auto& l : libraries)
        EXPECT_TRUE(std::regex_match(l.version, version)) << l.name << " " << l.version;

    const auto text = tesmar::aboutText("/srv/station", {{"Qt", "6.4.2"}});
    EXPECT_EQ(text.rfind("Tesmar " + std::string(tesmar::programVersion()) + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("Station directory: /srv/station\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  Qt 6.4.2\n  libjpeg-turbo "), std::string::npos) << text;
    EXPECT_NE(text.find("\n  netCDF "), std::string::npos) << text;
}

}  // namespace
