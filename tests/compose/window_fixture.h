#pragma once
// A Native file of the test's making opened with a small full-resolution window (stored lines
// 2 to 8, pixels 1850 to 1869), as the composition tests draw it.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "viewer/scene/data_window.h"
#include "viewer/scene/native_scene.h"

namespace testing_support {

struct LoadedWindow {
    tesmar::NativeScene scene;
    tesmar::DataWindow window;
};

inline LoadedWindow loadWindow(const TempDir& dir, const std::string& name,
                               const synth::SyntheticScene& s, int degra = 1) {
    auto scene = tesmar::readNativeHeader(dir.native(name, s));
    EXPECT_TRUE(scene.ok()) << scene.error();
    tesmar::DataWindow w;
    w.fil = 2, w.lal = 9, w.fic = 1850, w.lac = 1870, w.degra = degra;
    return {*scene, w};
}

}  // namespace testing_support
