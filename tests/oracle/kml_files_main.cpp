// oracle_kml_files: writes the station's Google-Earth files into a scratch station directory,
// so an independent XML reader can check them: a single overlay saved under a name that needs
// escaping, a second one nudged, and the index of an animation of two frames chosen out of
// order. The Native files are synthetic. Prints each KML file as "KIND PATH", one a line.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/scripted_host.h"
#include "tools/synth/native_writer.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;

int failed(const std::string& what, const station::ScriptedHost& host) {
    std::cerr << "oracle_kml_files: " << what << '\n';
    for (const auto& m : host.messages) std::cerr << "  " << m << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: oracle_kml_files STATION_DIR\n";
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir / "nats", ec);
    std::vector<fs::path> natives;
    for (const char* time : {"201305011215", "201305011200"}) {
        synth::SyntheticScene s;
        s.south = 1700;  // about 10 S to 17 N, the whole width of the disk
        s.north = 2000;
        s.channels = "XXXXXXXXXXX-";
        s.content = synth::Content::Earth;
        s.time = time;
        const auto file = dir / "nats" / (std::string(time) + ".nat");
        if (const auto written = synth::writeNative(s, file); !written) {
            std::cerr << "oracle_kml_files: " << written.error() << '\n';
            return 1;
        }
        natives.push_back(file);
    }

    station::ScriptedHost host;
    const station::SystemClock clock;
    tesmar::Viewer viewer(host, clock, dir);
    viewer.oncre();
    viewer.unattended = true;
    viewer.controls.coastLines = false;
    viewer.controls.lon = "0";
    viewer.controls.lat = "0";
    viewer.controls.channel = "9";
    viewer.nomcan();
    if (!viewer.abrefiche_secre(natives.front()) || !viewer.geogracr())
        return failed("no picture of " + natives.front().string(), host);
    tesmar::display::RemapRequest request;
    request.corners = {10, -3, -10, 3};  // east, south, west, north
    request.plateCarree = true;
    if (!viewer.remapPicture(request)) return failed("no projection", host);

    // Corners as typed: north, south, east, west.
    const auto plain = viewer.guarda_ge(dir / "plain & <Málaga>", {"3", "-3", "10", "-10"});
    if (!plain) return failed(plain.error(), host);
    const auto nudged = viewer.guarda_ge(dir / "nudged", {"3", "-3", "10", "-10"});
    if (!nudged) return failed(nudged.error(), host);
    if (const auto moved = viewer.do_nudge({55, 45, 60, 40}); !moved)
        return failed(moved.error(), host);
    const auto index = viewer.ge_animation(natives, request.corners, {});
    if (!index) return failed(index.error(), host);

    std::cout << "overlay " << plain->string() << '\n'
              << "nudged " << nudged->string() << '\n'
              << "index " << index->string() << '\n';
    return 0;
}
