/*
 * The helper turns one decoded message into a line of JSON with answerText, and the viewer
 * rebuilds a DecodedMessage from that line with readAnswer, checking each number, count and range
 * as it reads. The checking helpers in the unnamed namespace throw BadAnswer when a value is out
 * of bounds. readAnswer catches BadAnswer, and the Json exceptions that at() raises on a missing
 * key or a wrong kind, and turns both into a failure. Missing values travel as JSON null and come
 * back as kMissing. The cell of each asked place is not sent; readAnswer recomputes it from
 * "nodes", so it reads "nodes" before "points".
 */
#include "viewer/formats/grib_answer.h"

#include <cmath>

#include "viewer/formats/degree_nodes.h"
#include "viewer/formats/grib_walk.h"

namespace tesmar::formats {
namespace {

using station::Json;

// NaN and infinity cannot be written as JSON numbers, so they go out as null with kMissing, and
// numberOrMissing reads all of them back as kMissing.
Json valueOrNull(double v) { return v == kMissing || !std::isfinite(v) ? Json() : Json(v); }

// Thrown only by the checks below and caught only in readAnswer, which puts `why` after its own
// prefix.
struct BadAnswer {
    std::string why;
};

// Integer and floating JSON numbers both pass, and the result is always finite, so later range
// checks compare real numbers.
double number(const Json& j) {
    if (!j.is_number()) throw BadAnswer{"a number is not a number"};
    const double v = j.get<double>();
    if (!std::isfinite(v)) throw BadAnswer{"a number is not finite"};
    return v;
}

double numberOrMissing(const Json& j) { return j.is_null() ? kMissing : number(j); }

// The value must be integral and within lo..hi inclusive: for a 0..1 flag, 2.5 and 3 both throw.
// The cast comes after the check, so it cannot overflow a long.
long whole(const Json& j, long lo, long hi) {
    const double v = number(j);
    if (v != std::floor(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi))
        throw BadAnswer{"a count or flag is out of range"};
    return static_cast<long>(v);
}

std::string text(const Json& j) {
    if (!j.is_string()) throw BadAnswer{"a name is not text"};
    auto s = j.get<std::string>();
    if (s.size() > 64) throw BadAnswer{"a name is too long"};
    return s;
}

// 2^40 bounds totalLength. Doubles hold every integer up to 2^53 exactly, so the floor test in
// whole is exact across this range.
constexpr long kLong = 1L << 40;

// index and offset come from the caller's own walk, not from the JSON. Every key is read with
// at(), so a missing one throws a Json exception that readAnswer reports.
GribMessage factsFrom(const Json& j, int index, std::int64_t offset) {
    GribMessage m;
    m.index = index;
    m.offset = offset;
    m.parameter = static_cast<int>(whole(j.at("parameter"), 0, 65535));
    m.totalLength = whole(j.at("totalLength"), 0, kLong);
    m.editionNumber = whole(j.at("editionNumber"), 1, 2);
    m.shortName = text(j.at("shortName"));
    m.gridType = text(j.at("gridType"));
    m.Ni = whole(j.at("Ni"), 0, kMaxGridPoints);
    m.Nj = whole(j.at("Nj"), 0, kMaxGridPoints);
    m.latitudeOfFirstGridPointInDegrees = number(j.at("latitudeOfFirstGridPointInDegrees"));
    m.longitudeOfFirstGridPointInDegrees = number(j.at("longitudeOfFirstGridPointInDegrees"));
    m.latitudeOfLastGridPointInDegrees = number(j.at("latitudeOfLastGridPointInDegrees"));
    m.longitudeOfLastGridPointInDegrees = number(j.at("longitudeOfLastGridPointInDegrees"));
    m.iDirectionIncrementInDegrees = number(j.at("iDirectionIncrementInDegrees"));
    m.jDirectionIncrementInDegrees = number(j.at("jDirectionIncrementInDegrees"));
    m.iScansNegatively = whole(j.at("iScansNegatively"), 0, 1);
    m.jScansPositively = whole(j.at("jScansPositively"), 0, 1);
    m.bitmapPresent = whole(j.at("bitmapPresent"), 0, 1) == 1;
    m.numberOfValues = whole(j.at("numberOfValues"), 0, kMaxGridPoints);
    m.numberOfMissing = whole(j.at("numberOfMissing"), 0, kMaxGridPoints);
    m.dataDate = whole(j.at("dataDate"), 0, 99999999);
    m.dataTime = whole(j.at("dataTime"), 0, 2359);
    // Each side can pass its own bound while the product is still too large, so the area is
    // checked after both sides.
    if (m.Ni * m.Nj > kMaxGridPoints) throw BadAnswer{"the grid is too large"};
    return m;
}

// The values must number exactly (north - south + 1) * (east - west + 1), laid out as
// DegreeField::at indexes them, so at() stays inside nodes for every node of the box. For example,
// south -1, north 1, west 0, east 2 needs 3 * 3 = 9 values.
DegreeField fieldFrom(const Json& j) {
    DegreeField f;
    f.box.south = static_cast<int>(whole(j.at("south"), -90, 90));
    f.box.north = static_cast<int>(whole(j.at("north"), -90, 90));
    f.box.west = static_cast<int>(whole(j.at("west"), -180, 180));
    f.box.east = static_cast<int>(whole(j.at("east"), -180, 180));
    if (f.box.south > f.box.north || f.box.west > f.box.east) throw BadAnswer{"the box is inverted"};
    const auto& values = j.at("values");
    const auto count = static_cast<std::size_t>(f.box.north - f.box.south + 1) *
                       static_cast<std::size_t>(f.box.east - f.box.west + 1);
    if (!values.is_array() || values.size() != count) throw BadAnswer{"the nodes do not fill the box"};
    f.nodes.reserve(count);
    for (const auto& v : values) f.nodes.push_back(numberOrMissing(v));
    return f;
}

// A point is the triple [lat, lon, value], and value may be null. Longitudes up to ±360 are
// accepted, so grids given in 0..360 pass.
GridValue gridValueFrom(const Json& j) {
    GridValue g;
    g.lat = number(j.at(0));
    g.lon = number(j.at(1));
    g.value = numberOrMissing(j.at(2));
    if (std::fabs(g.lat) > 90 || std::fabs(g.lon) > 360) throw BadAnswer{"a grid point lies off the Earth"};
    return g;
}

}  // namespace

// Neither index nor offset is written, since readAnswer takes both from the walk. answerText adds
// parameter separately.
Json factsJson(const GribMessage& m) {
    return Json{{"totalLength", m.totalLength},
                {"editionNumber", m.editionNumber},
                {"shortName", m.shortName},
                {"gridType", m.gridType},
                {"Ni", m.Ni},
                {"Nj", m.Nj},
                {"latitudeOfFirstGridPointInDegrees", m.latitudeOfFirstGridPointInDegrees},
                {"longitudeOfFirstGridPointInDegrees", m.longitudeOfFirstGridPointInDegrees},
                {"latitudeOfLastGridPointInDegrees", m.latitudeOfLastGridPointInDegrees},
                {"longitudeOfLastGridPointInDegrees", m.longitudeOfLastGridPointInDegrees},
                {"iDirectionIncrementInDegrees", m.iDirectionIncrementInDegrees},
                {"jDirectionIncrementInDegrees", m.jDirectionIncrementInDegrees},
                {"iScansNegatively", m.iScansNegatively},
                {"jScansPositively", m.jScansPositively},
                {"bitmapPresent", m.bitmapPresent ? 1 : 0},
                {"numberOfValues", m.numberOfValues},
                {"numberOfMissing", m.numberOfMissing},
                {"dataDate", m.dataDate},
                {"dataTime", m.dataTime}};
}

// "message" is always written. "nodes", "values", "points" and "fires" appear only when they hold
// something, and readAnswer treats an absent key as empty. A place is written lon first, but its
// nearest point is written lat first, as gridValueFrom reads it. A point's cell is never sent.
std::string answerText(const DecodedMessage& d) {
    Json message = factsJson(d.facts);
    message["parameter"] = d.facts.parameter;
    Json answer{{"message", message}};
    if (d.field) {
        Json values = Json::array();
        for (double v : d.field->nodes) values.push_back(valueOrNull(v));
        answer["nodes"] = Json{{"south", d.field->box.south}, {"north", d.field->box.north},
                               {"west", d.field->box.west},   {"east", d.field->box.east},
                               {"values", std::move(values)}};
    }
    if (!d.values.empty()) {
        Json values = Json::array();
        for (const auto& g : d.values) values.push_back(Json::array({g.lat, g.lon, valueOrNull(g.value)}));
        answer["values"] = std::move(values);
    }
    if (!d.points.empty()) {
        Json points = Json::array();
        for (const auto& p : d.points) {
            Json nearest;
            if (p.nearest) nearest = Json::array({p.nearest->lat, p.nearest->lon, valueOrNull(p.nearest->value)});
            points.push_back(Json::array({p.lon, p.lat, nearest}));
        }
        answer["points"] = std::move(points);
    }
    if (!d.fires.empty()) {
        Json fires = Json::array();
        for (const auto& f : d.fires) fires.push_back(Json::array({f.line, f.column, f.value}));
        answer["fires"] = std::move(fires);
    }
    return station::jsonLine(answer);
}

station::Result<DecodedMessage> readAnswer(std::string_view answerText, int index, std::int64_t offset) {
    using R = station::Result<DecodedMessage>;
    // With exceptions disabled, text that does not parse comes back as a discarded value instead
    // of throwing.
    const Json j = Json::parse(answerText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return R::failure("the decoder's answer is not JSON");
    try {
        DecodedMessage d;
        d.facts = factsFrom(j.at("message"), index, offset);
        if (j.contains("nodes")) d.field = fieldFrom(j["nodes"]);
        if (j.contains("values")) {
            const auto& values = j["values"];
            // The count is bounded before reserve, so a huge array cannot drive the allocation.
            if (!values.is_array() || values.size() > static_cast<std::size_t>(kMaxGridPoints))
                throw BadAnswer{"too many values"};
            d.values.reserve(values.size());
            for (const auto& v : values) d.values.push_back(gridValueFrom(v));
        }
        if (j.contains("points")) {
            const auto& points = j["points"];
            if (!points.is_array() || points.size() > 1000) throw BadAnswer{"too many points"};
            for (const auto& p : points) {
                NearestPoint n;
                n.lon = number(p.at(0));
                n.lat = number(p.at(1));
                if (!p.at(2).is_null()) n.nearest = gridValueFrom(p.at(2));
                // The cell comes from the field read above; without "nodes" it stays unset.
                if (d.field) n.cell = cellAt(*d.field, n.lon, n.lat);
                d.points.push_back(n);
            }
        }
        if (j.contains("fires")) {
            const auto& fires = j["fires"];
            const long nx = d.facts.Ni, ny = d.facts.Nj;
            if (!fires.is_array() || fires.size() > static_cast<std::size_t>(nx * ny)) throw BadAnswer{"too many fires"};
            for (const auto& f : fires) {
                Fire fire;
                fire.line = static_cast<int>(whole(f.at(0), 1, ny));
                fire.column = static_cast<int>(whole(f.at(1), 1, nx));
                fire.value = static_cast<int>(whole(f.at(2), 1, 2));
                d.fires.push_back(fire);
            }
        }
        return d;
    } catch (const BadAnswer& bad) {
        return R::failure("the decoder's answer is not understood: " + bad.why);
    } catch (const Json::exception&) {
        return R::failure("the decoder's answer is not understood: a part is missing or of the wrong kind");
    }
}

std::optional<double> cellAt(const DegreeField& field, double lon, double lat) {
    // Rounding goes to the nearest whole degree, with halves away from zero. For example, lat 45.5
    // gives 46, and lon 190 normalised to -170 gives -170.
    const int la = static_cast<int>(std::lround(lat)), lo = static_cast<int>(std::lround(normalisedLongitude(lon)));
    if (la < field.box.south || la > field.box.north || lo < field.box.west || lo > field.box.east) return {};
    const double v = field.at(la, lo);
    if (v == kMissing) return {};
    return v;
}

}  // namespace tesmar::formats
