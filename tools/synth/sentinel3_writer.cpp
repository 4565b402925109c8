/*
 * Builds a synthetic Sentinel-3 product: a directory named from the start time, holding one
 * netCDF-4 file per band and, for OLCI, a geolocation file, filled with position-coded values or
 * an Earth-like scene. writeSentinel3Product checks the request, then makes two passes: one over
 * the radiance grid and one over SLSTR's coarser thermal grid. Each pass opens an NcWriter for
 * every file on that grid and walks the grid in blocks of 512 rows. For Earth content it computes
 * a PixelState per pixel once, and each file's values come from it through put. finish renames
 * each completed .part file into place. Any netCDF error throws Failed, which becomes the failure
 * result, and a writer destroyed before finish deletes its .part file.
 */
#include "tools/synth/sentinel3_writer.h"

#include <netcdf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <memory>
#include <numbers>

#include "tools/synth/land_mask.h"
#include "tools/synth/value_noise.h"

namespace synth {

namespace {

namespace fs = std::filesystem;

// The row loop writes blocks of this same height, so each put covers whole rows of chunks.
constexpr long kChunk = 512;  // rows and columns of a chunk

// Thrown by check and finish and caught only in writeSentinel3Product.
struct Failed {
    std::string why;
};

void check(int status, const fs::path& file, const char* what) {
    if (status != NC_NOERR)
        throw Failed{file.string() + ": " + what + " (" + nc_strerror(status) + ")"};
}

// One variable of one file, written in blocks of whole rows.
struct VariableLayout {
    std::string name;
    nc_type type = NC_USHORT;
    // long long holds the fill of a ushort, short or int variable alike. It is cast to the
    // variable's own type when the _FillValue attribute is written.
    long long fill = 0;
    double scale = 1, offset = 0;
    std::string units, longName;
};

// Each writer owns one file whose variables all share one rows by columns pair of dimensions. The
// constructor defines everything and leaves define mode, put writes blocks of rows, and finish
// closes and renames; calls must come in that order.
class NcWriter {
  public:
    NcWriter(fs::path file, long rows, long columns, const std::vector<VariableLayout>& layouts,
             int deflate)
        : file_(std::move(file)), part_(file_.string() + ".part"), rows_(rows), columns_(columns) {
        // Writing goes to the .part name. NC_CLOBBER overwrites a .part left from an earlier run.
        check(nc_create(part_.c_str(), NC_NETCDF4 | NC_CLOBBER, &id_), part_, "cannot be made");
        int dims[2];
        check(nc_def_dim(id_, "rows", static_cast<std::size_t>(rows), &dims[0]), part_, "rows");
        check(nc_def_dim(id_, "columns", static_cast<std::size_t>(columns), &dims[1]), part_,
              "columns");
        // Chunks are capped at the grid's size: a grid of 300 rows by 3000 columns gets chunks of
        // 300 by 512.
        const std::size_t chunks[2] = {static_cast<std::size_t>(std::min(rows, kChunk)),
                                       static_cast<std::size_t>(std::min(columns, kChunk))};
        for (const auto& s : layouts) {
            int var = 0;
            check(nc_def_var(id_, s.name.c_str(), s.type, 2, dims, &var), part_, "a variable");
            check(nc_def_var_chunking(id_, var, NC_CHUNKED, chunks), part_, "chunking");
            // The arguments turn on shuffle and deflation at the requested zlib level, which the
            // caller has checked to be 1 to 9.
            check(nc_def_var_deflate(id_, var, 1, 1, deflate), part_, "deflation");
            if (s.type == NC_USHORT) {
                const auto f = static_cast<unsigned short>(s.fill);
                check(nc_put_att_ushort(id_, var, "_FillValue", NC_USHORT, 1, &f), part_, "fill");
            } else if (s.type == NC_SHORT) {
                const auto f = static_cast<short>(s.fill);
                check(nc_put_att_short(id_, var, "_FillValue", NC_SHORT, 1, &f), part_, "fill");
            } else {
                const auto f = static_cast<int>(s.fill);
                check(nc_put_att_int(id_, var, "_FillValue", NC_INT, 1, &f), part_, "fill");
            }
            check(nc_put_att_double(id_, var, "scale_factor", NC_DOUBLE, 1, &s.scale), part_,
                  "scale");
            // add_offset is written only when non-zero; of the layouts made here, only SLSTR's
            // brightness temperatures have one.
            if (s.offset != 0)
                check(nc_put_att_double(id_, var, "add_offset", NC_DOUBLE, 1, &s.offset), part_,
                      "offset");
            check(nc_put_att_text(id_, var, "units", s.units.size(), s.units.c_str()), part_,
                  "units");
            check(nc_put_att_text(id_, var, "long_name", s.longName.size(), s.longName.c_str()),
                  part_, "long_name");
            vars_.push_back(var);
        }
        // After nc_enddef no more variables or attributes can be defined, and only then can put
        // write values.
        check(nc_enddef(id_), part_, "definitions");
    }
    NcWriter(const NcWriter&) = delete;
    NcWriter& operator=(const NcWriter&) = delete;
    // id_ is still open only when finish was not reached, for example after a Failed was thrown.
    // The file is then closed and its .part removed, so no partial file is left.
    ~NcWriter() {
        if (id_ >= 0) {
            nc_close(id_);
            std::error_code ec;
            fs::remove(part_, ec);
        }
    }

    long rows() const { return rows_; }
    long columns() const { return columns_; }

    // Rows first .. first + n - 1 of variable k.
    template <class T>
    void put(std::size_t k, long first, long n, const std::vector<T>& values) {
        // Start column 0 and a count of all columns make every write a block of whole rows. values
        // must hold n times columns elements, row after row.
        const std::size_t start[2] = {static_cast<std::size_t>(first), 0};
        const std::size_t count[2] = {static_cast<std::size_t>(n),
                                      static_cast<std::size_t>(columns_)};
        int status = NC_NOERR;
        // The netCDF call matching the element type is chosen at compile time; any T other than
        // unsigned short or short goes to nc_put_vara_int.
        if constexpr (std::is_same_v<T, unsigned short>)
            status = nc_put_vara_ushort(id_, vars_[k], start, count, values.data());
        else if constexpr (std::is_same_v<T, short>)
            status = nc_put_vara_short(id_, vars_[k], start, count, values.data());
        else
            status = nc_put_vara_int(id_, vars_[k], start, count, values.data());
        check(status, part_, "values");
    }

    void finish() {
        const int status = nc_close(id_);
        // id_ is cleared before the status is checked, so a failed close is not repeated by the
        // destructor.
        id_ = -1;
        check(status, part_, "cannot be closed");
        std::error_code ec;
        // The rename comes only after a successful close, so the final name appears only on a
        // complete file.
        fs::rename(part_, file_, ec);
        if (ec) throw Failed{file_.string() + ": cannot be renamed into place"};
    }

  private:
    fs::path file_, part_;
    long rows_, columns_;
    int id_ = -1;
    std::vector<int> vars_;
};

// Where the frame's pixels lie: a swath turned from north by the track's heading.
struct Swath {
    double lon = 0, lat = 0;  // the centre
    double spacing = 0;       // degrees of latitude a pixel
    double rows = 0, columns = 0;
    double heading = 0;  // radians

    // (lon, lat) of a fractional pixel of a grid of `rows` x `columns`.
    std::pair<double, double> at(double row, double column) const {
        // Offsets in pixels from the grid's centre: down along the track, across to the right of
        // it.
        const double down = row - rows / 2, across = column - columns / 2;
        const double c = std::cos(heading), s = std::sin(heading);
        // With heading 0, a pixel 100 rows below the centre lies 100 times spacing degrees south
        // of the centre latitude.
        const double lat0 = lat + (-down * c + across * s) * spacing;
        const double lon0 =
            lon + (across * c + down * s) * spacing / std::cos(lat * std::numbers::pi / 180);
        return {lon0, lat0};
    }
};

// Cloud cover 0..1 at a place: a few octaves of noise over degrees.
double cloudAt(double lon, double lat) {
    // Coordinates are scaled by 1.3. Each of the four octaves multiplies them by 2.03 and halves
    // the weight, and norm sums the weights: 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375.
    double sum = 0, amp = 0.5, norm = 0, x = lon * 1.3, y = lat * 1.3;
    for (int o = 0; o < 4; ++o) {
        sum += amp * valueNoise(x, y, 1);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    // The weighted mean is mapped so that 0.55 or less is clear sky and 0.75 or more is full
    // cover: a mean of 0.65 gives (0.65 - 0.55) * 5 = 0.5.
    return std::clamp((sum / norm - 0.55) * 5, 0.0, 1.0);
}

// Reflectance of a surface at a wavelength (nm): sea dark and bluish, vegetation bright in
// the near infrared, desert rising towards the red, ice bright; clouds whiten all.
double reflectance(Surface s, double cloud, double nm) {
    static constexpr std::array<double, 5> at{440, 560, 665, 865, 1600};
    // Rows are indexed by Surface's underlying value, so Surface's enumerators must be 0 to 3 in
    // the order sea, land, desert, ice.
    static constexpr std::array<std::array<double, 5>, 4> of{{
        {0.08, 0.05, 0.02, 0.01, 0.005},  // sea
        {0.04, 0.08, 0.05, 0.32, 0.20},   // land
        {0.20, 0.30, 0.40, 0.45, 0.50},   // desert
        {0.85, 0.85, 0.80, 0.70, 0.10},   // ice
    }};
    const auto& r = of[static_cast<std::size_t>(s)];
    // Above 1600 nm the last value holds, below 440 nm the first, and between them the value is
    // interpolated linearly. Land at 600 nm gives 0.08 - 0.03 * 40/105, about 0.069.
    double v = r.back();
    if (nm <= at.front()) v = r.front();
    for (std::size_t k = 0; k + 1 < at.size(); ++k)
        if (nm >= at[k] && nm <= at[k + 1])
            v = r[k] + (r[k + 1] - r[k]) * (nm - at[k]) / (at[k + 1] - at[k]);
    // Cloud blends towards 0.75, so a fully clouded pixel has reflectance 0.75 on every surface.
    return v + (0.75 - v) * cloud;
}

double temperature(Surface s, double cloud, double lat) {
    // Sea cools with latitude, from 300 K at the equator to 275 K at 70 degrees. Cloud then pulls
    // any surface towards 235 K.
    const double surface = s == Surface::Ice      ? 250
                           : s == Surface::Desert ? 318
                           : s == Surface::Land   ? 302
                                                  : 300 - 25 * std::pow(lat / 70, 2);
    return surface + (235 - surface) * cloud;
}

// Band n's centre wavelength is at index n - 1. kSlstrNm has only six entries because SLSTR bands
// 7 to 9 are temperatures, not reflectances.
constexpr std::array<double, 21> kOlciNm{400,   412.5,  442.5,  490,    510,    560,    620,
                                         665,   673.75, 681.25, 708.75, 753.75, 761.25, 764.375,
                                         767.5, 778.75, 865,    885,    900,    940,    1020};
constexpr std::array<double, 6> kSlstrNm{555, 659, 868, 1375, 1610, 2250};

std::string bandVariable(bool olci, int band) {
    std::string name = olci ? "Oa" : "S";
    // OLCI band 3 becomes "Oa03_radiance"; SLSTR band 3 becomes "S3_radiance_an" and band 8
    // "S8_BT_io".
    if (olci && band < 10) name += '0';
    name += std::to_string(band);
    name += olci ? "_radiance" : band < 7 ? "_radiance_an" : "_BT_io";
    return name;
}

// What the Earth content needs of a pixel, worked out once for all bands.
struct PixelState {
    Surface surface = Surface::Sea;
    float cloud = 0;
    float texture = 1;  // the land's own variation, around 1
    float lat = 0;
};

PixelState stateAt(double lon, double lat) {
    PixelState p;
    p.surface = surfaceAt(lon, lat);
    p.cloud = static_cast<float>(cloudAt(lon, lat));
    if (p.surface == Surface::Land || p.surface == Surface::Desert)
        p.texture = static_cast<float>(0.75 + 0.5 * valueNoise(lon * 40, lat * 40, 1));
    p.lat = static_cast<float>(lat);
    return p;
}

// A file being written on a grid, and how it makes the value of a pixel.
struct GridFile {
    std::unique_ptr<NcWriter> writer;
    // Band 0 marks the geolocation file, whose writer holds two variables: longitude as 0,
    // latitude as 1.
    int band = 0;  // 0: the geolocation
};

// A time "yyyymmddThhmmss" moved by `seconds`; empty when it is not one.
std::string shifted(const std::string& t, long seconds) {
    std::tm tm{};
    // The time is read and written as UTC by timegm and gmtime_r, so 23:59:00 plus 180 seconds
    // rolls over to 00:02:00 of the next day.
    if (t.size() != 15 || t[8] != 'T' || !strptime(t.c_str(), "%Y%m%dT%H%M%S", &tm)) return {};
    const std::time_t when = timegm(&tm) + seconds;
    std::tm out{};
    gmtime_r(&when, &out);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &out);
    return text;
}

}  // namespace

std::uint16_t olciPatternValue(int band, long row, long column) {
    // Pixels where 7 * row + 3 * column is a multiple of 211 get the fill, row 0 column 0 among
    // them. Every other value is reduced modulo 65535, so it is never 65535.
    if ((7 * row + 3 * column) % 211 == 0) return 65535;
    return static_cast<std::uint16_t>((band * 2749L + row * 97L + column * 13L) % 65535);
}

std::int16_t slstrPatternValue(int band, long row, long column) {
    if ((5 * row + column) % 173 == 0) return -32768;
    // Values other than the fill lie in -30000..30000, since the remainder modulo 60001 is at most
    // 60000.
    return static_cast<std::int16_t>((band * 1999L + row * 31L + column * 7L) % 60001 - 30000);
}

std::int32_t patternLongitude(long, long column) {
    // Micro-degrees: -10 degrees plus 0.0027 per column, so column 1000 gives -7,300,000, that is
    // -7.3 degrees.
    return static_cast<std::int32_t>(-10'000'000 + column * 2'700);
}

std::int32_t patternLatitude(long row, long) {
    // Micro-degrees: 50 degrees minus 0.0027 per row.
    return static_cast<std::int32_t>(50'000'000 - row * 2'700);
}

station::Result<std::string> sentinel3ProductName(const Sentinel3ProductRequest& r) {
    // The end is 3 minutes after the start and the creation time 2 hours after it. Checking only
    // the end suffices, since both come from the same start.
    const auto end = shifted(r.start, 180);
    const auto made = shifted(r.start, 7200);
    if (end.empty())
        return station::Result<std::string>::failure("'" + r.start +
                                                     "' is not a time yyyymmddThhmmss");
    return std::string(r.olci ? "S3A_OL_1_EFR____" : "S3A_SL_1_RBT____") + r.start + "_" + end +
           "_" + made + "_0179_099_122_2160_" + (r.olci ? "LN1_O_NR_002" : "LN2_O_NR_004") +
           ".SEN3";
}

station::Result<fs::path> writeSentinel3Product(const fs::path& parent,
                                                const Sentinel3ProductRequest& r) {
    using R = station::Result<fs::path>;
    const auto name = sentinel3ProductName(r);
    if (!name) return R::failure(name.error());
    // A size not above 0 takes the instrument's default.
    const long rows = r.rows > 0 ? r.rows : r.olci ? 4091 : 2400;
    const long columns = r.columns > 0 ? r.columns : r.olci ? 4865 : 3000;
    std::vector<int> bands = r.bands;
    if (bands.empty())
        bands = r.olci ? std::vector<int>{3, 6, 8} : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int b : bands)
        if (b < 1 || b > (r.olci ? 21 : 9))
            return R::failure("band " + std::to_string(b) + " is not one of the instrument's");
    if (r.deflate < 1 || r.deflate > 9) return R::failure("the zlib level is not 1 to 9");
    const auto dir = parent / *name;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return R::failure(dir.string() + ": cannot be made");
    const bool earth = r.content == Sentinel3Content::Earth;
    // OLCI pixels are 0.0027 degrees of latitude apart and SLSTR pixels 0.0045, on a track turned
    // 13 degrees west of north.
    const Swath swath{r.lon,
                      r.lat,
                      r.olci ? 0.0027 : 0.0045,
                      static_cast<double>(rows),
                      static_cast<double>(columns),
                      -13 * std::numbers::pi / 180};
    // The oblique view's thermal grid: half the rows, 3/10 of the columns, centred.
    const long btRows = std::max(1L, rows / 2), btColumns = std::max(1L, columns * 3 / 10);
    try {
        // The first pass writes the radiance grid and the second the thermal grid. Every OLCI file
        // is written in the first pass.
        for (const bool bt : {false, true}) {
            const long gridRows = bt ? btRows : rows, gridColumns = bt ? btColumns : columns;
            std::vector<GridFile> files;
            for (int b : bands) {
                // SLSTR bands 7 to 9 belong to the thermal pass, bands 1 to 6 to the radiance
                // pass.
                if (!r.olci && (b >= 7) != bt) continue;
                if (r.olci && bt) continue;
                VariableLayout layout;
                layout.name = bandVariable(r.olci, b);
                if (r.olci) {
                    layout.type = NC_USHORT, layout.fill = 65535, layout.scale = 0.0139;
                    layout.units = "mW.m-2.sr-1.nm-1", layout.longName = "TOA radiance for OLCI band";
                } else {
                    layout.type = NC_SHORT, layout.fill = -32768;
                    layout.scale = bt ? 0.01 : 0.0001;
                    // A stored value s means 283.73 + 0.01 * s kelvin.
                    layout.offset = bt ? 283.73 : 0;
                    layout.units = bt ? "K" : "mW.m-2.sr-1.nm-1";
                    layout.longName = bt ? "Gridded pixel brightness temperature" : "TOA radiance";
                }
                files.push_back(
                    {std::make_unique<NcWriter>(dir / (layout.name + ".nc"), gridRows, gridColumns,
                                                std::vector{layout}, r.deflate),
                     b});
            }
            if (r.olci && r.geolocation && !bt) {
                // The fill is the smallest int, spelled so that every literal fits in an int.
                const VariableLayout lon{"longitude", NC_INT,         -2147483647 - 1,          1e-6,
                                       0,           "degrees_east", "DEM corrected longitude"};
                const VariableLayout lat{"latitude", NC_INT,          -2147483647 - 1,         1e-6,
                                       0,          "degrees_north", "DEM corrected latitude"};
                files.push_back(
                    {std::make_unique<NcWriter>(dir / "geo_coordinates.nc", rows, columns,
                                                std::vector{lon, lat}, r.deflate),
                     0});
            }
            // A pass can have no files, as for SLSTR with only bands 1 to 6 in the thermal pass,
            // or for any OLCI request.
            if (files.empty()) continue;
            // A pixel of this grid on the radiance grid.
            const auto place = [&](long row, long column) {
                // Pixel centres sit at +0.5. A thermal row r lies at radiance row 2r + 1, between
                // rows 2r and 2r + 1. With 3000 and 900 columns, thermal columns 0 and 899 fall at
                // radiance columns 601 and 2399.
                if (!bt) return swath.at(row + 0.5, column + 0.5);
                return swath.at(2.0 * row + 1,
                                (column + 0.5 - gridColumns / 2.0) * 2 + columns / 2.0);
            };
            std::vector<PixelState> states;
            std::vector<unsigned short> ushorts;
            std::vector<short> shorts;
            std::vector<int> ints;
            // The block buffers are reused from block to block and resized to each block's size.
            for (long first = 0; first < gridRows; first += kChunk) {
                const long n = std::min(kChunk, gridRows - first);
                const auto size = static_cast<std::size_t>(n * gridColumns);
                // value receives the grid row, the column and the index into the block's row-major
                // buffer.
                const auto each = [&](auto&& value) {
                    for (long k = 0; k < n; ++k)
                        for (long c = 0; c < gridColumns; ++c)
                            value(first + k, c, static_cast<std::size_t>(k * gridColumns + c));
                };
                // Earth states are computed once per block and shared by every file of the pass.
                if (earth) {
                    states.resize(size);
                    each([&](long row, long c, std::size_t i) {
                        const auto [lon, lat] = place(row, c);
                        states[i] = stateAt(lon, lat);
                    });
                }
                for (auto& f : files) {
                    if (f.band == 0) {
                        ints.resize(size);
                        // v 0 writes longitude and v 1 latitude, in the order the geolocation
                        // layouts were given.
                        for (std::size_t v = 0; v < 2; ++v) {
                            each([&](long row, long c, std::size_t i) {
                                if (!earth) {
                                    ints[i] =
                                        v == 0 ? patternLongitude(row, c) : patternLatitude(row, c);
                                    return;
                                }
                                // Geolocation exists only in the radiance pass, so it takes the
                                // radiance pixel's place directly.
                                const auto at = swath.at(row + 0.5, c + 0.5);
                                ints[i] = static_cast<int>(
                                    std::lround((v == 0 ? at.first : at.second) * 1e6));
                            });
                            f.writer->put(v, first, n, ints);
                        }
                    } else if (r.olci) {
                        const double nm = kOlciNm[static_cast<std::size_t>(f.band - 1)];
                        ushorts.resize(size);
                        each([&](long row, long c, std::size_t i) {
                            if (!earth) {
                                ushorts[i] = olciPatternValue(f.band, row, c);
                                return;
                            }
                            const auto& p = states[i];
                            // Texture fades under cloud: at full cover its factor is 1.
                            const double v = reflectance(p.surface, p.cloud, nm) *
                                             (p.texture + (1 - p.texture) * p.cloud);
                            // The clamp to 65534 keeps Earth values off the fill 65535.
                            ushorts[i] =
                                static_cast<unsigned short>(std::clamp(v * 50000, 0.0, 65534.0));
                        });
                        f.writer->put(0, first, n, ushorts);
                    } else {
                        shorts.resize(size);
                        each([&](long row, long c, std::size_t i) {
                            if (!earth) {
                                shorts[i] = slstrPatternValue(f.band, row, c);
                                return;
                            }
                            const auto& p = states[i];
                            const double v =
                                bt ? (temperature(p.surface, p.cloud, p.lat) - 283.73) / 0.01
                                   : reflectance(p.surface, p.cloud,
                                                 kSlstrNm[static_cast<std::size_t>(f.band - 1)]) *
                                         (p.texture + (1 - p.texture) * p.cloud) * 30000;
                            // The clamp starts at -32767, so Earth values never hit the fill
                            // -32768.
                            shorts[i] =
                                static_cast<short>(std::clamp(std::lround(v), -32767L, 32767L));
                        });
                        f.writer->put(0, first, n, shorts);
                    }
                }
            }
            // Each file is finished only after every block of the pass is written. A throw here
            // leaves earlier renamed files in place, and the destructors remove the rest's .part
            // files.
            for (auto& f : files) f.writer->finish();
        }
    } catch (const Failed& f) {
        return R::failure(f.why);
    }
    return dir;
}

}  // namespace synth
