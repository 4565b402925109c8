/*
 * Turns a "Display" request for one segment into a finished picture. The family and file are
 * checked from the name, and the window is placed around the centre. The segments, or a GOES or
 * Himawari composite, are read into the raster, the coast mask is optionally burnt on top, and the
 * raster is made into a 24-bit image. The raster g is shared in that order: the readers fill it,
 * burnCoast draws over it, and the bitmap step reads the result. The inversion flag and the title
 * come from the segment name per family, and composites then override them.
 */
#include "viewer/missions/lrit_picture.h"

#include "viewer/display/overlays.h"
#include "viewer/display/stretch.h"
#include "viewer/missions/coast_mask.h"
#include "viewer/missions/lrit_composite.h"
#include "viewer/missions/segment_reader.h"

namespace tesmar::missions {

namespace {

bool holds(const std::string& field, std::string_view what) { return field.find(what) != std::string::npos; }

// Infrared images are shown with cold clouds bright, as the family's renderer always did.
bool invertedByName(const NamedSegment& s) {
    // Each family tests fixed fields of the name taken with fromEnd. Meteosat-7 is inverted unless
    // its field holds "00", Himawari when its field holds "IR", and MSG LRIT unless its field
    // holds "VI". GOES follows the visible-channel flag, and MTSAT is never inverted.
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
            // Unlike the other families, the Himawari band is read from the start of the name, at
            // offset 8, and repeated for all three colour entries.
            const std::string band = n.substr(8, 3);
            return "HIMAWARI-8 Colour composition " + band + " " + band + " " + band + " ";
        }
        case LritFamilyId::MsgLrit: return "Meteosat Ch" + fromEnd(n, 35, 7) + " ";
    }
    return {};
}

// The family's coast mask into the raster; MSG LRIT takes the Native coast mask of a full disk.
void burnCoast(const std::filesystem::path& station, const NamedSegment& segment, const LritWindow& w,
               LritPicture& out, display::Raster& g) {
    // Every family but MSG LRIT uses its own mask. coast is set only when something was drawn,
    // while the note is copied either way.
    if (segment.family.id != LritFamilyId::MsgLrit) {
        const auto drawn = drawLritCoastMask(segment, w, station, g);
        if (drawn.drawn) out.coast = drawn.file;
        out.coastNote = drawn.note;
        return;
    }
    // MSG LRIT uses the Native overlay, given a default NativeScene and a DataWindow copied field
    // by field from the LRIT window, together with out.geometry, so the geometry must be set
    // before this is called.
    const NativeScene fullDisk;
    DataWindow d;
    d.fil = w.filp, d.lal = w.lalp, d.fic = w.ficp, d.lac = w.lacp, d.degra = w.degra;
    const display::OverlayContext ctx{fullDisk, d, out.geometry, false, nav::Context{}, nullptr};
    const auto mask = station / "coastline_m11.bmp";
    const auto burnt = display::overl(ctx, mask, station / "coastline_hrv.pbm", g);
    if (burnt) {
        out.coast = mask.string();
    } else {
        out.coastNote = burnt.error();
    }
}

}  // namespace

display::PictureGeometry lritGeometry(const LritFamily& family, const LritWindow& window) {
    display::PictureGeometry geo;
    geo.width = window.width();
    geo.height = window.height();
    // A flipped family gets screenOrder false. For an empty window the width and height are 0, so
    // lastRow and lastCol come out as -1.
    geo.screenOrder = !family.flipped;
    geo.lastRow = geo.height - 1;
    geo.lastCol = geo.width - 1;
    return geo;
}

station::Result<LritPicture> lritDisplay(const LritRequest& request, display::Raster& g) {
    using R = station::Result<LritPicture>;
    const auto named = identifyLritSegment(request.segment.filename().string());
    // The file name alone picks the family; the failure text is prefixed with the segment's folder
    // when it has one.
    if (!named) return R::failure(request.segment.parent_path().empty()
                                      ? named.error()
                                      : (request.segment.parent_path() / named.error()).string());
    if (const auto checked = checkSegmentFile(request.segment, *named); !checked)
        return R::failure(checked.error());
    LritPicture out;
    out.segment = *named;
    const LritFamily& f = named->family;
    // With no centre given, the window is centred on the family's sub-satellite longitude at the
    // equator.
    const nav::GeoPoint centre = request.centre.value_or(nav::GeoPoint{f.subLongitude, 0.0});
    const auto window = lritWindow(f, centre, request.scope, request.gsize, request.gsizev);
    if (!window)
        return R::failure("The centre " + std::to_string(centre.lon) + ", " + std::to_string(centre.lat) +
                          " is not on the disk of " + std::string(f.key));
    out.window = *window;
    out.geometry = lritGeometry(f, *window);
    if (window->empty()) return R::failure("The window around the centre holds no line of the image");

    const auto dir = request.segment.parent_path();
    SegmentRead read;
    // These values hold for a single segment; the composite branches below overwrite them.
    out.inverted = invertedByName(*named);
    out.title = titleOf(*named);
    out.prodnr = f.prodnr;
    if (!request.composite) {
        read = readSegmentWindow(dir, *named, *window, g);
    } else if (f.id == LritFamilyId::Goes) {
        read = readGoesComposite(dir, *named, *window, g);
        // Drawn as the last channel read, the visible one, is: not inverted.
        out.inverted = false;
        out.title = fromEnd(named->name, 47, 6) + fromEnd(named->name, 15, 13);
        out.prodnr = 12;
    } else if (f.id == LritFamilyId::Himawari) {
        read = readAhiComposite(dir, *named, *window, request.rgb, g);
        out.title = "HIMAWARI-8 Colour composition " + std::to_string(request.rgb[0]) + " " +
                    std::to_string(request.rgb[1]) + " " + std::to_string(request.rgb[2]) + " ";
    } else {
        return R::failure("A composite is made of GOES or Himawari segments, not of " + std::string(f.key));
    }
    out.missingSegments = read.missingSegments;
    out.incomplete = read.incomplete();
    // This runs after reading and before the bitmap step, so the burnt coast goes through the same
    // stretch as the image.
    if (request.coast) burnCoast(request.station, *named, *window, out, g);
    // Without a stretch the raster bytes are used as they are, even for infrared. With one, MSG
    // LRIT takes the plain or the reversed bitmap by the inversion flag, and the other families
    // take the contrast stretch at the requested level.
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
