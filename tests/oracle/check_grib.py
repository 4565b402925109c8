#!/usr/bin/python3
"""Reads every GRIB fixture with ecCodes beside `tesmar grib` and `tesmar fire`.

`grib_fixtures DIR` writes the files of tests/formats/grib_fixtures.h. For each file the listing
of `tesmar grib FILE` must name the messages ecCodes finds, each with the keys ecCodes gives
under the same names; then `tesmar grib FILE --message N --values --at LON LAT ...` must give
every grid point (coordinates, value, null where the bitmap leaves it out) as ecCodes' own
iterator does, and the nearest point of a few places as ecCodes' nearest-point search finds it.
The fire product's fires must be the points where ecCodes reads 1 or 2.

Run by CTest (label "oracle") with the programs of the build tree.
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

import eccodes as ec
import numpy as np

# The keys that `tesmar grib` names as ecCodes does. A key ecCodes lacks for a message (the
# grid corners of a space view) may be left out, null or 0.
ECCODES_KEYS = ("totalLength", "editionNumber", "shortName", "gridType", "Ni", "Nj",
                "latitudeOfFirstGridPointInDegrees", "longitudeOfFirstGridPointInDegrees",
                "latitudeOfLastGridPointInDegrees", "longitudeOfLastGridPointInDegrees",
                "iDirectionIncrementInDegrees", "jDirectionIncrementInDegrees",
                "iScansNegatively", "jScansPositively", "bitmapPresent", "numberOfValues",
                "numberOfMissing", "dataDate", "dataTime")
OWN_KEYS = ("index", "offset", "parameter", "box", "min", "max", "info")
BOX_SIDES = ("south", "north", "west", "east")
KEY_TOLERANCE = 1e-6
COORDINATE_TOLERANCE = 1e-6
VALUE_RELATIVE_TOLERANCE = 1e-6
NO_SUCH_COMMAND = 2

failures = []
compared = {"messages": 0, "values": 0, "places": 0, "fires": 0}


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run_json(*command):
    """The command's JSON, or None after noting why there is none."""
    done = subprocess.run([str(c) for c in command], capture_output=True, text=True)
    shown = " ".join(map(str, command[1:]))
    if not check(done.returncode == 0,
                 f"tesmar {shown}: exit {done.returncode}: {done.stderr.strip()[:300]}"):
        return None
    try:
        return json.loads(done.stdout)
    except json.JSONDecodeError as e:
        check(False, f"tesmar {shown}: not JSON ({e})")
        return None


# --- What ecCodes reads ------------------------------------------------------------------------

def ecc_messages(path):
    """The handles of the file's messages, in file order. Their position is the index: ecCodes'
    own `count` goes on from one file to the next when the library reuses a file pointer."""
    handles = []
    with open(path, "rb") as f:
        while (h := ec.codes_grib_new_from_file(f)) is not None:
            handles.append(h)
    return handles


def ecc_key(h, key):
    try:
        return ec.codes_get(h, key)
    except ec.KeyValueNotFoundError:
        return None


def same_longitude(a, b):
    d = np.mod(np.asarray(a, dtype=float) - np.asarray(b, dtype=float), 360.0)
    return np.minimum(d, 360.0 - d) <= COORDINATE_TOLERANCE


def same_value(a, b):
    return np.isclose(a, b, rtol=VALUE_RELATIVE_TOLERANCE, atol=1e-12)


def is_missing(h, value):
    return bool(ecc_key(h, "bitmapPresent")) and value == ecc_key(h, "missingValue")


# --- The keys of a message ---------------------------------------------------------------------

def check_keys(where, listed, h, index):
    if not check(isinstance(listed, dict), f"{where}: not an object"):
        return
    for key in OWN_KEYS:
        check(key in listed, f"{where}: no {key!r}")
    box = listed.get("box")
    # A full disk has no box of latitudes and longitudes, as it has no grid corners.
    no_corners = ecc_key(h, "latitudeOfFirstGridPointInDegrees") is None
    check((isinstance(box, dict) and all(side in box for side in BOX_SIDES)) or (box is None and no_corners),
          f"{where}: box {box!r}")
    check(listed.get("index") == index,
          f"{where}: index {listed.get('index')!r}, ecCodes' count - 1 is {index}")
    offset = ecc_key(h, "offset")
    check(listed.get("offset") == offset, f"{where}: offset {listed.get('offset')!r}, ecCodes {offset}")
    for key in ECCODES_KEYS:
        mine, theirs = listed.get(key), ecc_key(h, key)
        if theirs is None:
            check(mine in (None, 0, ""), f"{where}: {key} {mine!r} where ecCodes has none")
        elif isinstance(theirs, str):
            check(mine == theirs, f"{where}: {key} {mine!r}, ecCodes {theirs!r}")
        else:
            check(isinstance(mine, (int, float)) and abs(mine - theirs) <= KEY_TOLERANCE,
                  f"{where}: {key} {mine!r}, ecCodes {theirs!r}")


# --- The values of a message -------------------------------------------------------------------

def first_of(mask):
    return int(np.flatnonzero(mask)[0])


def check_values(where, listed, h):
    lats, lons = ec.codes_get_array(h, "latitudes"), ec.codes_get_array(h, "longitudes")
    values = ec.codes_get_values(h)
    missing = values == ecc_key(h, "missingValue")
    if not ecc_key(h, "bitmapPresent"):
        missing[:] = False
    count = len(listed) if isinstance(listed, list) else listed
    if not check(isinstance(listed, list) and len(listed) == len(values),
                 f"{where}: {count!r} values, ecCodes {len(values)}"):
        return
    try:
        got_lat = np.array([p[0] for p in listed], dtype=float)
        got_lon = np.array([p[1] for p in listed], dtype=float)
        null = np.array([p[2] is None for p in listed])
        got = np.array([np.nan if p[2] is None else p[2] for p in listed], dtype=float)
    except (TypeError, IndexError, ValueError) as e:
        check(False, f"{where}: values are not [lat, lon, value] triples ({e})")
        return

    def report(bad, what):
        if bad.any():
            k = first_of(bad)
            check(False, f"{where}: {int(bad.sum())} points with {what}, the first number {k}: "
                         f"{listed[k]}, ecCodes [{lats[k]}, {lons[k]}, {values[k]}]")

    report(np.abs(got_lat - lats) > COORDINATE_TOLERANCE, "another latitude")
    report(~same_longitude(got_lon, lons), "another longitude")
    report(null & ~missing, "null where ecCodes has a value")
    report(~null & missing, "a value where ecCodes has none")
    both = ~null & ~missing
    report(both & ~same_value(got, values), "another value")
    compared["values"] += len(values)


def places(h):
    """A few places (lon, lat) a little off grid points, so that the nearest is never in doubt:
    near two corners, inside, west of the first meridian of a whole globe (the nearest lies
    across the wrap), and over the bitmap's hole."""
    ni, nj = ecc_key(h, "Ni"), ecc_key(h, "Nj")
    lats, lons = ec.codes_get_array(h, "latitudes"), ec.codes_get_array(h, "longitudes")
    di, dj = ecc_key(h, "iDirectionIncrementInDegrees"), ecc_key(h, "jDirectionIncrementInDegrees")

    def near(k):
        return (lons[k] - 0.15 * di, lats[k] + 0.2 * dj)

    chosen = [near(j * ni + i) for i, j in ((1, 1), (ni - 2, nj - 2), (ni * 13 // 100, nj * 77 // 100),
                                            (ni * 3 // 5, nj * 3 // 10))]
    if ni * di >= 359.9:
        chosen.append((lons[0] - 0.3 * di, lats[(nj // 3) * ni]))
    if ecc_key(h, "bitmapPresent"):
        hole = np.flatnonzero(ec.codes_get_values(h) == ecc_key(h, "missingValue"))
        inner = hole[hole % ni == ni // 3]  # away from the wrap, which has its own place
        if len(inner):
            chosen.append(near(int(inner[len(inner) // 2])))
    # As a person types them: longitudes within -180..180.
    return [(round((lon + 180.0) % 360.0 - 180.0, 6), round(lat, 6)) for lon, lat in chosen]


def check_points(where, listed, h, asked):
    if not check(isinstance(listed, list) and len(listed) == len(asked),
                 f"{where}: points {listed!r} for {len(asked)} places"):
        return
    for (lon, lat), point in zip(asked, listed):
        at = f"{where}: --at {lon} {lat}"
        try:
            check(same_longitude(point["lon"], lon) and abs(point["lat"] - lat) <= COORDINATE_TOLERANCE,
                  f"{at}: the place given back as {point['lon']}, {point['lat']}")
            check("cell" in point, f"{at}: no cell")
            nearest = point["nearest"]
            found = ec.codes_grib_find_nearest(h, lat, lon)[0]
            check(abs(nearest["lat"] - found.lat) <= COORDINATE_TOLERANCE
                  and same_longitude(nearest["lon"], found.lon),
                  f"{at}: nearest {nearest['lon']}, {nearest['lat']}, ecCodes {found.lon}, {found.lat}")
            value = nearest["value"]
            if is_missing(h, found.value):
                check(value is None, f"{at}: nearest value {value!r} where ecCodes has none")
            else:
                check(value is not None and bool(same_value(value, found.value)),
                      f"{at}: nearest value {value!r}, ecCodes {found.value}")
        except (KeyError, TypeError, IndexError) as e:
            check(False, f"{at}: point {point!r} ({e!r})")
        compared["places"] += 1


# --- The fire product --------------------------------------------------------------------------

def check_fires(tesmar, path, h):
    where = f"fire {path.name}"
    out = run_json(tesmar, "fire", path)
    if out is None:
        return
    nx, ny = ecc_key(h, "Nx"), ecc_key(h, "Ny")
    i_negative, j_positive = ecc_key(h, "iScansNegatively"), ecc_key(h, "jScansPositively")
    for key, theirs in (("index", 0), ("Nx", nx), ("Ny", ny), ("iScansNegatively", i_negative),
                        ("jScansPositively", j_positive)):
        check(out.get(key) == theirs, f"{where}: {key} {out.get(key)!r}, ecCodes {theirs}")

    values = ec.codes_get_values(h)
    k = np.flatnonzero((values == 1) | (values == 2))
    i, j = k % nx, k // nx
    lines = j + 1 if j_positive else ny - j
    columns = i + 1 if i_negative else nx - i
    expected = set(zip(lines.tolist(), columns.tolist(), values[k].astype(int).tolist()))
    nonzero = int(np.count_nonzero(values))
    check(len(expected) > 0 and nonzero == len(expected),
          f"{where}: the fixture holds {nonzero} nonzero values, {len(expected)} of them 1 or 2")
    try:
        fires = [(f["line"], f["column"], f["value"]) for f in out["fires"]]
    except (KeyError, TypeError) as e:
        check(False, f"{where}: fires {out.get('fires')!r} ({e!r})")
        return
    check(out.get("count") == len(fires), f"{where}: count {out.get('count')!r} for {len(fires)} fires")
    check(len(fires) == len(set(fires)), f"{where}: a fire listed twice")
    compared["fires"] += len(expected)
    for fire in sorted(set(fires) - expected):
        check(False, f"{where}: fire at line {fire[0]} column {fire[1]} value {fire[2]}, "
                     "where ecCodes has none")
    for fire in sorted(expected - set(fires)):
        check(False, f"{where}: no fire at line {fire[0]} column {fire[1]} value {fire[2]}")


# --- Each file ---------------------------------------------------------------------------------

def check_file(tesmar, path):
    handles = ecc_messages(path)
    listing = run_json(tesmar, "grib", path)
    if listing is None:
        return
    check(pathlib.Path(str(listing.get("file"))).name == path.name,
          f"{path.name}: file {listing.get('file')!r}")
    messages = listing.get("messages")
    if not check(isinstance(messages, list) and len(messages) == len(handles),
                 f"{path.name}: {len(messages) if isinstance(messages, list) else messages!r} messages, "
                 f"ecCodes {len(handles)}"):
        return
    for index, (listed, h) in enumerate(zip(messages, handles)):
        where = f"{path.name} message {index}"
        compared["messages"] += 1
        check_keys(where, listed, h, index)
        if ecc_key(h, "gridType") == "space_view":
            # 13.8 million points: the fire command's check below reads them.
            check_fires(tesmar, path, h)
            continue
        asked = places(h)
        at = [word for lon, lat in asked for word in ("--at", lon, lat)]
        one = run_json(tesmar, "grib", path, "--message", listed.get("index"), "--values", *at)
        if one is None:
            continue
        single = one.get("messages")
        if not check(isinstance(single, list) and len(single) == 1,
                     f"{where}: --message lists {single!r:.200}"):
            continue
        check_keys(f"{where} (--message)", single[0], h, index)
        check_values(where, single[0].get("values"), h)
        check_points(where, single[0].get("points"), h, asked)
    for h in handles:
        ec.codes_release(h)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesmar", required=True)
    parser.add_argument("--fixtures", required=True, help="the grib_fixtures program")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="oracle-grib-") as scratch:
        scratch = pathlib.Path(scratch)
        made = subprocess.run([args.fixtures, scratch], capture_output=True, text=True)
        if made.returncode != 0:
            sys.exit(f"{args.fixtures} failed ({made.returncode}):\n{made.stderr}")
        files = sorted(p for p in scratch.iterdir() if p.is_file())
        if not files:
            sys.exit(f"{args.fixtures} wrote no file")

        probe = subprocess.run([args.tesmar, "grib", files[0]], capture_output=True, text=True)
        if probe.returncode == NO_SUCH_COMMAND:
            print(f"tesmar has no grib command (exit {NO_SUCH_COMMAND}): {probe.stderr.strip()[:300]}")
            return 1
        for path in files:
            check_file(args.tesmar, path)

    for f in failures:
        print("FAILED:", f)
    counts = ", ".join(f"{n} {what}" for what, n in compared.items())
    print(f"{len(failures)} failure(s)" if failures
          else f"all checks passed on {len(files)} GRIB files: {counts}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
