#include "viewer/missions/lrit_picture.h"

#include "viewer/display/stretch.h"
#include "viewer/missions/segment_reader.h"

namespace tesmar::missions {

namespace {

bool holds(const std::string& field, std::string_view what) { return field.find(what) != std::string::npos; }

// Infrared images are shown with cold clouds bright, as the family's renderer always did.
bool invertedByName(const NamedSegment& s) {
    const std::string& n = s.name;
    switch (s.family.id) {
        case LritFamilyId::Goes: return !s.visibleChannel;
        case LritFamilyId::Meteosat7Visible:
        case LritFamilyId::Meteosat7Infrared: return !holds(fromEnd(n, 34, 3), "00");
        case LritFamilyId::Mtsat: return false;
        case LritFamilyId::Himawari: return holds(fromEnd(n, 20, 3), "IR");
        case LritFamilyId::MsgLrit: return !holds(fromEnd(n, 34, 3), "VI");
    }
    return false;
}

std::string titleOf(const NamedSegment& s) {
    const std::string& n = s.name;
    switch (s.family.id) {
        case LritFamilyId::Goes: return fromEnd(n, 47, 22);
        case LritFamilyId::Meteosat7Visible:
        case LritFamilyId::Meteosat7Infrared:
            return "Indian Ocean Meteosat Ch" + fromEnd(n, 35, 5) + " " + fromEnd(n, 14, 8) + " " +
                   fromEnd(n, 6, 2) + ":" + fromEnd(n, 4, 2);
        case LritFamilyId::Mtsat: return "MTSAT Ch" + fromEnd(n, 35, 5) + " ";
        case LritFamilyId::Himawari: {
            const std::string band = n.substr(8, 3);
            return "HIMAWARI-8 Colour composition " + band + " " + band + " " + band + " ";
        }
        case LritFamilyId::MsgLrit: return "Meteosat Ch" + fromEnd(n, 35, 7) + " ";
    }
    return {};
}

}  // namespace

display::PictureGeometry lritGeometry(const LritFamily& family, const LritWindow& window) {
    display::PictureGeometry geo;
    geo.width = window.width();
    geo.height = window.height();
    geo.screenOrder = !family.flipped;
    geo.lastRow = geo.height - 1;
    geo.lastCol = geo.width - 1;
    return geo;
}

station::Result<LritPicture> lritDisplay(const LritRequest& request, display::Raster& g) {
    using R = station::Result<LritPicture>;
    const auto named = identifyLritSegment(request.segment.filename().string());
    if (!named) return R::failure(request.segment.parent_path().empty()
                                      ? named.error()
                                      : (request.segment.parent_path() / named.error()).string());
    if (const auto checked = checkSegmentFile(request.segment, *named); !checked)
        return R::failure(checked.error());
    LritPicture out;
    out.segment = *named;
    const LritFamily& f = named->family;
    const nav::GeoPoint centre = request.centre.value_or(nav::GeoPoint{f.subLongitude, 0.0});
    const auto window = lritWindow(f, centre, request.scope, request.gsize, request.gsizev);
    if (!window)
        return R::failure("The centre " + std::to_string(centre.lon) + ", " + std::to_string(centre.lat) +
                          " is not on the disk of " + std::string(f.key));
    out.window = *window;
    out.geometry = lritGeometry(f, *window);
    if (window->empty()) return R::failure("The window around the centre holds no line of the image");

    const auto read = readSegmentWindow(request.segment.parent_path(), *named, *window, g);
    out.missingSegments = read.missingSegments;
    out.incomplete = read.incomplete();
    out.inverted = invertedByName(*named);
    out.title = titleOf(*named);
    if (!request.stretch) {
        out.picture = display::bitmapea(g, out.geometry);
    } else if (f.id == LritFamilyId::MsgLrit) {
        // The low-rate MSG images are drawn as the Native ones, without a stretch.
        out.picture = out.inverted ? display::bitmapea_r(g, out.geometry) : display::bitmapea(g, out.geometry);
    } else {
        display::ContrastControls c;
        c.contrastLevel = request.contrast;
        c.inverted = out.inverted;
        out.picture = display::bitmapea_c(g, out.geometry, display::PictureKind::SingleVisIr, c);
    }
    return out;
}

}  // namespace tesmar::missions
