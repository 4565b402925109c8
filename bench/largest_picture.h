#pragma once
// The largest picture of the synthetic full disk (1281 x 1025 cells at full resolution, centred
// on 30 E 10 N), with what the overlays and click tools need to know of it.

#include "bench/full_disk.h"
#include "viewer/display/overlays.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/scene/data_window.h"

namespace bench {

struct LargestPicture {
    tesmar::NativeScene scene = fullDiskScene();
    tesmar::DataWindow window;
    tesmar::display::PictureGeometry geometry;

    explicit LargestPicture(int channel) {
        tesmar::WindowRequest request;
        request.fi = 10;
        request.la = 30;
        request.scopeSlider = 5;  // every stored pixel
        request.gsize = tesmar::display::kRasterCols;
        request.gsizev = tesmar::display::kRasterRows;
        request.ncha = channel;
        window = tesmar::leedatos(scene, tesmar::nav::Context{scene.p95}, request);
        geometry = tesmar::display::PictureGeometry::visIr(window);
    }
    tesmar::display::OverlayContext context() const {
        return {scene, window, geometry, false, tesmar::nav::Context{scene.p95}, nullptr};
    }
};

// The largest picture of channel 9, made once for all the benchmarks that use it.
inline const LargestPicture& largestChannel9() {
    static const LargestPicture p(9);
    return p;
}

}  // namespace bench
