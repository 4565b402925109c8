/*
 * Builds KML text for Google Earth as plain strings: a single ground overlay from corner strings,
 * and an animation index of ground overlays each with a time span. Numbers go through to_chars, so
 * the decimal point never depends on the locale, and typed text goes through xmlEscape. Scene
 * times become epoch seconds through sceneEpoch and are written back as UTC ISO times. Each
 * element value starts on its own line after its opening tag.
 */
#include "viewer/display/kml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "viewer/scene/scene_time.h"

namespace tesmar::display {

// to_chars in fixed format with precision 2, so 3.14159 gives "3.14" and -0.5 gives "-0.50"; if
// the conversion fails the text is "0.00".
std::string twoDecimals(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0.00");
}

// Only &, <, > and the double quote are replaced; the single quote and every other byte pass
// through unchanged.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {

// The XML declaration and KML's namespace, which KML readers need before they accept a file.
// Both go on the first line, before the root's first child, so every line keeps its place.
constexpr const char* kKmlRoot =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">";

}  // namespace

std::string groundOverlayKml(const std::string& baseName, const OverlayCorners& c) {
    return std::string(kKmlRoot) + "<GroundOverlay><name>Meteosat-image</name><Icon><href>\n" +
           xmlEscape(baseName) + ".jpg\n</href></Icon><LatLonBox><north>\n" + xmlEscape(c.north) + "</north><south>\n" +
           xmlEscape(c.south) + "</south><east>\n" + xmlEscape(c.east) + "</east><west>\n" + xmlEscape(c.west) +
           "</west></LatLonBox></GroundOverlay></kml>\n";
}

namespace {

// Seconds since the epoch of "YYYYMMDDhhmm" (UTC); -1 when it is not such a time.
long long epochOf(const std::string& t) { return sceneEpoch(t).value_or(-1); }

// gmtime_r keeps the conversion in UTC whatever the local zone, so epoch 0 gives
// "1970-01-01T00:00Z".
std::string isoTime(long long epoch) {
    const std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%MZ", &tm);
    return buf;
}

}  // namespace

std::string animationKml(std::vector<std::string> times, const AnimationCorners& c, const std::string& lookLon,
                         const std::string& lookLat) {
    // Times that sceneEpoch rejects are dropped before sorting, so every frame written has a valid
    // start.
    times.erase(std::remove_if(times.begin(), times.end(), [](const std::string& t) { return epochOf(t) < 0; }),
                times.end());
    if (times.empty()) return {};
    // Twelve digits in a fixed layout sort as times.
    std::stable_sort(times.begin(), times.end());
    long long stepMinutes = 0;
    // The frame length comes from the first two sorted times only: a 60-minute step gives
    // trunc(75.6) = 75 minutes. A single time gives step 0, and the 15-minute floor applies.
    if (times.size() > 1) stepMinutes = (epochOf(times[1]) - epochOf(times[0])) / 60;
    const long long frame = std::max<long long>(static_cast<long long>(std::trunc(stepMinutes * 1.26)), 15);
    std::string out = std::string(kKmlRoot) +
                      "<Document>\n"
                      "<!--<Placemark><name>A</name><description>Des</description><Point><coordinates>\n"
                      "-120,40,0\n"
                      "</coordinates></Point></Placemark>-->\n\n";
    for (const auto& t : times) {
        const long long begin = epochOf(t);
        // The end is cut down to the quarter hour: a begin of 12:05 with a 75-minute frame gives
        // 13:20, cut to 13:15, while a begin of 12:00 gives 13:15, which stays.
        long long end = begin + frame * 60;
        end -= end % (15 * 60);  // down to the quarter hour
        out += "<GroundOverlay><name>\n" + t + "\n</name><LatLonBox><north>\n" + twoDecimals(c.north) +
               "</north><south>\n" + twoDecimals(c.south) + "</south><east>\n" + twoDecimals(c.east) +
               "</east><west>\n" + twoDecimals(c.west) + "</west></LatLonBox><Icon><href>\nge_" + t +
               ".jpg\n</href></Icon><TimeSpan><begin>\n" + isoTime(begin) + "\n</begin><end>\n" + isoTime(end) +
               "\n</end></TimeSpan></GroundOverlay>\n\n";
    }
    // lookLon and lookLat are escaped as typed, while the view range and tilt are fixed values.
    out += "<LookAt><longitude>\n" + xmlEscape(lookLon) + "</longitude><latitude>\n" + xmlEscape(lookLat) +
           "</latitude><range>\n580000</range><tilt>\n2</tilt></LookAt>\n\n</Document></kml>\n\n";
    return out;
}

}  // namespace tesmar::display
