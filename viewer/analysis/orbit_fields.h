#pragma once
// The fields of the orbit view simulator as the user fills them, its two presets, and the
// checked settings a run works with. Every field is checked before the first scan, so a run
// never stops half-way with some bitmaps written and others not.

#include <string>
#include <string_view>

#include "common/result.h"

namespace tesmar::analysis {

struct OrbitFields {
    double inclination = 75;      // degrees
    double eccentricity = 55;     // percent; above 99 taken as 99
    double period = 12;           // hours
    int scans = 8;                // 1 to 999 (the bitmaps are numbered with three digits)
    double highNode = 30;         // degrees: the apogee's orbit angle, also where the run starts
    double widen = 1;             // scale of the view
    int refresh = 15;             // whole minutes between scans
    double solarLatitude = 14.5;  // degrees
    double utcStart = 10;         // hours at the start
    bool vert2horiz = false;      // the view turned by 90 degrees
    bool fixedSteps = false;      // the world map by fixed limits instead of classes
};

// The presets write only their own fields; the others stay as they were.
void applyPolarPreset(OrbitFields& fields);
void applyGeoPreset(OrbitFields& fields);

inline constexpr int kMaxOrbitScans = 999;

// The fields in the units the run works in.
struct OrbitSettings {
    double inclination = 0;   // rad
    double eccentricity = 0;  // 0 to 0.99
    double tau = 1;           // period / 12 hours
    double highNode = 0;      // rad
    double widen = 1;
    double dt = 900;           // seconds between scans
    double solarLatitude = 0;  // rad
    double utcStart = 0;       // hours
    int scans = 1;
    int refreshMinutes = 15;
    bool vert2horiz = false;
};

// Refuses a field that is not finite or out of its range, and an orbit that would reach the
// Earth (a perigee at or below one Earth radius leaves the view no size).
station::Result<OrbitSettings> checkOrbitFields(const OrbitFields& fields);

// A field's text as a number ("Inclination: 'x' is not a number" otherwise), for the window.
station::Result<double> orbitFieldNumber(std::string_view caption, std::string_view text);

// The text a window field would show for a value: the shortest form that reads back the same.
std::string fieldText(double value);

}  // namespace tesmar::analysis
