#pragma once
// What the decode helper answers for one message, and how the viewer reads it back. The
// answer crosses a process boundary from a third-party decoder, so reading it checks every
// size and range before anything is drawn from it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_output.h"
#include "common/result.h"
#include "viewer/formats/grib_field.h"

namespace tesmar::formats {

// A place asked for, the grid point the decoder finds nearest to it, and the whole-degree
// node drawn there (either unset when missing or outside the grid).
struct NearestPoint {
    double lon = 0, lat = 0;
    std::optional<GridValue> nearest;
    std::optional<double> cell;
};

struct DecodedMessage {
    GribMessage facts;
    std::optional<DegreeField> field;   // latitude/longitude grids
    std::vector<GridValue> values;      // every grid point in scan order, when asked
    std::vector<NearestPoint> points;   // the places asked for
    std::vector<Fire> fires;            // space-view grids: the points holding 1 or 2, when asked
};

// The facts under their ecCodes names.
station::Json factsJson(const GribMessage& m);

// The helper's side: one line of JSON.
std::string answerText(const DecodedMessage& d);

// The viewer's side. `index` and `offset` come from our own walk, not from the answer.
station::Result<DecodedMessage> readAnswer(std::string_view text, int index, std::int64_t offset);

// The value of the whole-degree node nearest to a place, unset when missing or outside.
std::optional<double> cellAt(const DegreeField& field, double lon, double lat);

}  // namespace tesmar::formats
