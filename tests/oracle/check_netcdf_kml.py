#!/usr/bin/python3
"""Reads the files the station writes for other programs with independent readers.

The temperature files of `tesmar stats` (average and maximum of two synthetic Native files)
are opened with netCDF4: the CF point data beside `bt` must describe the same points as
`bt`'s scaled columns. Every KML file the station writes (a single overlay, a nudged one, an
animation index) is parsed with the standard XML parser: declaration, KML's namespace, and
the values Google Earth reads.

Run by CTest (label "oracle") with the programs of the build tree.
"""

import argparse
import datetime
import json
import math
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import netCDF4
import numpy as np

KML_NS = "http://www.opengis.net/kml/2.2"
XML_DECLARATION = b'<?xml version="1.0" encoding="UTF-8"?>'
# The region of the temperature file in `bt`'s units; points lie strictly inside.
LON_LOW, LON_HIGH, LAT_LOW, LAT_HIGH = 17177, 17809, 12728, 13325

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run(*command):
    done = subprocess.run([str(c) for c in command], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed ({done.returncode}):\n{done.stderr}")
    return done.stdout


# --- The temperature files -------------------------------------------------------------------

def make_statistics(tesmar, natsynth, station):
    """Two synthetic files straddling the region's southern edge, latest given first."""
    nats = station / "nats"
    nats.mkdir(parents=True)
    files = []
    for name, time, seed in (("late.nat", "201905181300", "2"), ("early.nat", "201905181200", "1")):
        files.append(nats / name)
        # Lines 3060..3130 and columns 1880..2110: about 10 W to 0 E, 36.5 N to 39 N.
        run(natsynth, files[-1], "--earth", "--rect", "3060", "3130", "1880", "2110",
            "--channels", "XXXXXXXXXXX-", "--time", time, "--seed", seed)
    written = {}
    for kind in ("average", "maximum"):
        out = json.loads(run(tesmar, "stats", "--dir", station, "--kind", kind, "--channel", "9",
                             "--centre", "-5", "38", "--scope", "1", "--no-stretch",
                             "--out", station / f"{kind}.png", *files))
        written[kind] = pathlib.Path(out["netcdf"])
    return written


def attributes_of(variable, standard_name, units):
    name = variable.name
    check(getattr(variable, "standard_name", None) == standard_name, f"{name}: standard_name")
    check(getattr(variable, "units", None) == units, f"{name}: units {getattr(variable, 'units', None)}")
    check(bool(getattr(variable, "long_name", "")), f"{name}: long_name")


def check_temperature_file(path, statistic):
    what = path.name
    with netCDF4.Dataset(path) as nc:
        nc.set_auto_mask(False)
        check(nc.data_model == "NETCDF3_CLASSIC", f"{what}: data model {nc.data_model}")
        check(getattr(nc, "Conventions", None) == "CF-1.8", f"{what}: Conventions")
        check(getattr(nc, "featureType", None) == "point", f"{what}: featureType")
        check(statistic in getattr(nc, "title", ""), f"{what}: title {getattr(nc, 'title', None)!r}")
        check("channel 9" in getattr(nc, "source", ""), f"{what}: source")
        check(getattr(nc, "time_coverage_start", None) == "2019-05-18T12:00:00Z", f"{what}: coverage start")
        check(getattr(nc, "time_coverage_end", None) == "2019-05-18T13:00:00Z", f"{what}: coverage end")
        history = getattr(nc, "history", "")
        check(re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ tesmar stats", history) is not None,
              f"{what}: history {history!r}")

        # `bt` as it always was: short over (point, value), 12501 x 3.
        bt = nc["bt"]
        check(bt.dimensions == ("point", "value"), f"{what}: bt dimensions {bt.dimensions}")
        check(bt.dtype == np.int16, f"{what}: bt type {bt.dtype}")
        check(bt.shape == (12501, 3), f"{what}: bt shape {bt.shape}")
        check(bool(getattr(bt, "long_name", "")) and bool(getattr(bt, "comment", "")),
              f"{what}: bt long_name and comment")
        rows = bt[:].astype(np.int64)

        n = len(nc.dimensions["obs"])
        used = int(np.count_nonzero(rows[:, 0]))
        if not check(0 < n == used, f"{what}: {n} points on obs, {used} rows of bt in use"):
            return None
        check(not rows[n:].any(), f"{what}: rows after the points are 0")
        check(not (rows[:n] == 0).any(), f"{what}: every point's row holds three values")

        variables = {}
        for name, standard_name, units, dtype in (
                ("temperature", "toa_brightness_temperature", "K", np.float32),
                ("longitude", "longitude", "degrees_east", np.float64),
                ("latitude", "latitude", "degrees_north", np.float64),
                ("time", "time", "seconds since 1970-01-01 00:00:00", np.float64)):
            v = nc[name]
            check(v.dimensions == ("obs",), f"{name}: dimensions {v.dimensions}")
            check(v.dtype == dtype, f"{name}: type {v.dtype}")
            attributes_of(v, standard_name, units)
            variables[name] = v[:].astype(np.float64)
        coordinates = set(getattr(nc["temperature"], "coordinates", "").split())
        check(coordinates == {"time", "latitude", "longitude"}, f"temperature: coordinates {coordinates}")

        # `bt`'s columns by their stated scales: the truncations of the new variables.
        t, lon, lat = variables["temperature"], variables["longitude"], variables["latitude"]
        # The temperature is a float: its tenths agree with the truncation to its precision.
        tenths = t * 10 - rows[:n, 0]
        check(((tenths > -1e-3) & (tenths < 1 + 1e-3)).all(),
              f"{what}: temperature x 10 truncates to bt's first column")
        check(np.array_equal(rows[:n, 1], np.floor((lon + 180) * 100).astype(np.int64)),
              f"{what}: (longitude + 180) x 100 truncates to bt's second column")
        check(np.array_equal(rows[:n, 2], np.floor((lat + 90) * 100).astype(np.int64)),
              f"{what}: (latitude + 90) x 100 truncates to bt's third column")
        check(((rows[:n, 1] > LON_LOW) & (rows[:n, 1] < LON_HIGH)
               & (rows[:n, 2] > LAT_LOW) & (rows[:n, 2] < LAT_HIGH)).all(), f"{what}: points in the region")
        check(lon.min() > -8.24 and lon.max() < -1.9 and lat.min() > 37.27 and lat.max() < 39.2,
              f"{what}: longitudes {lon.min()}..{lon.max()}, latitudes {lat.min()}..{lat.max()}")
        check(t.min() > 150 and t.max() < 350, f"{what}: temperatures {t.min()}..{t.max()} K")

        # Every point at the scene time of the latest file.
        times = netCDF4.num2date(variables["time"], nc["time"].units,
                                 getattr(nc["time"], "calendar", "standard"))
        check(all(str(d) == "2019-05-18 13:00:00" for d in times), f"{what}: times {set(map(str, times))}")
        return t, lon, lat


# --- The KML files ---------------------------------------------------------------------------

def kml_root(path):
    raw = path.read_bytes()
    check(raw.startswith(XML_DECLARATION), f"{path.name}: begins with the XML declaration")
    root = ET.parse(path).getroot()
    check(root.tag == f"{{{KML_NS}}}kml", f"{path.name}: root {root.tag}")
    return root, raw.decode("utf-8")


def text(element, path):
    found = element.find(path, {"k": KML_NS})
    return None if found is None else found.text.strip()


def check_overlay(path, name, corners):
    root, content = kml_root(path)
    check(len(content.splitlines()) == 7, f"{path.name}: seven lines")
    overlay = root.find("k:GroundOverlay", {"k": KML_NS})
    if not check(overlay is not None, f"{path.name}: GroundOverlay"):
        return
    href = text(overlay, "k:Icon/k:href")
    check(href == name + ".jpg", f"{path.name}: href {href!r}")
    check((path.parent / href).is_file(), f"{path.name}: its picture {href} beside it")
    for side, value in corners.items():
        written = text(overlay, f"k:LatLonBox/k:{side}")
        check(written is not None and math.isclose(float(written), value, abs_tol=1e-9),
              f"{path.name}: {side} {written} for {value}")


def check_index(path, times, corners):
    root, _ = kml_root(path)
    overlays = root.findall("k:Document/k:GroundOverlay", {"k": KML_NS})
    names = [text(o, "k:name") for o in overlays]
    check(names == times, f"{path.name}: frames {names}")
    for overlay, time in zip(overlays, times):
        href = text(overlay, "k:Icon/k:href")
        check(href == f"ge_{time}.jpg" and (path.parent / href).is_file(), f"{path.name}: frame {href}")
        begin = datetime.datetime.strptime(text(overlay, "k:TimeSpan/k:begin"), "%Y-%m-%dT%H:%MZ")
        end = datetime.datetime.strptime(text(overlay, "k:TimeSpan/k:end"), "%Y-%m-%dT%H:%MZ")
        check(begin == datetime.datetime.strptime(time, "%Y%m%d%H%M") and end > begin,
              f"{path.name}: {time} shown {begin} to {end}")
        for side, value in corners.items():
            check(float(text(overlay, f"k:LatLonBox/k:{side}")) == value, f"{path.name}: {side}")
    check(text(root, "k:Document/k:LookAt/k:range") == "580000", f"{path.name}: LookAt")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesmar", required=True)
    parser.add_argument("--natsynth", required=True)
    parser.add_argument("--kml-files", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="oracle-") as scratch:
        scratch = pathlib.Path(scratch)
        written = make_statistics(args.tesmar, args.natsynth, scratch / "stats")
        average = check_temperature_file(written["average"], "Average of single channel 9")
        maximum = check_temperature_file(written["maximum"], "Maximum of single channel 9")
        if average and maximum:
            same = np.array_equal(average[1], maximum[1]) and np.array_equal(average[2], maximum[2])
            if check(same, "average and maximum: the same points"):
                check((maximum[0] >= average[0]).all(), "the maximum is nowhere below the average")

        station = scratch / "kml"
        listed = {}
        for line in run(args.kml_files, station).splitlines():
            kind, path = line.split(" ", 1)
            listed[kind] = pathlib.Path(path)
        found = set(station.rglob("*.kml"))
        check(found == set(listed.values()), f"KML files written {sorted(map(str, found))}")
        check_overlay(listed["overlay"], "plain & <Málaga>",
                      {"north": 3, "south": -3, "east": 10, "west": -10})
        # Nudge settings 55, 45, 60, 40: each step of 0.02 degrees.
        check_overlay(listed["nudged"], "nudged",
                      {"north": 3.1, "south": -3.1, "east": 10.2, "west": -10.2})
        check_index(listed["index"], ["201305011200", "201305011215"],
                    {"north": 3, "south": -3, "east": 10, "west": -10})

    for f in failures:
        print("FAILED:", f)
    print(f"{len(failures)} failure(s)" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
