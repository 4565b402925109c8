#!/usr/bin/python3
"""Reads every SAF fixture with h5py beside `tesmar saf`.

`saf_fixtures DIR` writes the files of tests/formats/saf_fixtures.h. For each land product that
h5py opens, `tesmar saf FILE --at ROW COL ...` must give at every point asked the value h5py
reads as f[dataset][ROW-1, COL-1] (the dataset named by the answer's `source`), and the extremes
and missing count must be those of the whole array; for the ozone product, the observations
must be h5py's arrays with the entries that are not finite left out. The files of the fixed
layout, which h5py does not open, are read with numpy at the layout's offsets.

Run by CTest (label "oracle") with the programs of the build tree.
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

import h5py
import numpy as np

SCALING = {"LST": (100.0, 273.15, -8000), "DSLF": (10.0, 0.0, -1), "DSSF": (10.0, 0.0, -1)}
LAND_OFFSET = 2048
OZONE_OFFSETS = (15620, 19460, 166148)
OZONE_COUNT = 958
TOLERANCE = 1e-6

failures = []
compared = {"files": 0, "points": 0, "observations": 0}


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run_json(tesmar, *args):
    done = subprocess.run([str(tesmar), "saf", *map(str, args)], capture_output=True, text=True)
    shown = " ".join(map(str, args))
    if not check(done.returncode == 0, f"tesmar saf {shown}: exit {done.returncode}: {done.stderr.strip()[:300]}"):
        return None
    return json.loads(done.stdout)


def sample_points(rows, cols):
    """Corners, the middle, and a spread of points over the array."""
    points = {(1, 1), (1, cols), (rows, 1), (rows, cols), (rows // 2, cols // 2), (2, 3)}
    rng = np.random.default_rng(7)
    for _ in range(40):
        points.add((int(rng.integers(1, rows + 1)), int(rng.integers(1, cols + 1))))
    return sorted(points)


def check_land(tesmar, path, array, expect_source):
    rows, cols = array.shape
    points = sample_points(rows, cols)
    args = [path]
    for r, c in points:
        args += ["--at", r, c]
    answer = run_json(tesmar, *args)
    if answer is None:
        return
    name = path.name
    check(answer["kind"] == "land", f"{name}: kind {answer['kind']}")
    check(answer["source"] == expect_source, f"{name}: source {answer['source']}, expected {expect_source}")
    check((answer["rows"], answer["columns"]) == (rows, cols), f"{name}: dims {answer['rows']} x {answer['columns']}")
    divisor, offset, missing = SCALING.get(answer["product"], (1.0, 0.0, None))
    for p, (r, c) in zip(answer["points"], points):
        raw = int(array[r - 1, c - 1])
        check((p["row"], p["col"]) == (r, c), f"{name}: point order")
        check(p["raw"] == raw, f"{name}: ({r}, {c}) raw {p['raw']}, h5py {raw}")
        check(p["line"] == answer["y0"] - r and p["column"] == answer["x0"] - c, f"{name}: ({r}, {c}) grid position")
        if raw == missing:
            check(p["value"] is None, f"{name}: ({r}, {c}) missing value given as {p['value']}")
        else:
            check(abs(p["value"] - (raw / divisor + offset)) < TOLERANCE, f"{name}: ({r}, {c}) value {p['value']}")
        compared["points"] += 1
    values = array.astype(np.int64)
    kept = values[values != missing] if missing is not None else values.ravel()
    check(answer["missing"] == int(values.size - kept.size), f"{name}: missing {answer['missing']}")
    check(abs(answer["min"] - (kept.min() / divisor + offset)) < TOLERANCE, f"{name}: min {answer['min']}")
    check(abs(answer["max"] - (kept.max() / divisor + offset)) < TOLERANCE, f"{name}: max {answer['max']}")
    compared["files"] += 1


def check_ozone(tesmar, path, lon, lat, o3, expect_source):
    answer = run_json(tesmar, path)
    if answer is None:
        return
    name = path.name
    keep = np.isfinite(lon) & np.isfinite(lat) & np.isfinite(o3)
    check(answer["kind"] == "ozone", f"{name}: kind {answer['kind']}")
    check(answer["source"] == expect_source, f"{name}: source {answer['source']}")
    check(answer["count"] == int(keep.sum()), f"{name}: count {answer['count']}, expected {int(keep.sum())}")
    for ob, x, y, v in zip(answer["observations"], lon[keep], lat[keep], o3[keep]):
        check(np.float32(ob["longitude"]) == x and np.float32(ob["latitude"]) == y and np.float32(ob["ozone"]) == v,
              f"{name}: observation {ob} differs from ({x}, {y}, {v})")
        compared["observations"] += 1
    compared["files"] += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesmar", required=True)
    parser.add_argument("--fixtures", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp)
        subprocess.run([args.fixtures, str(out)], check=True)
        for path in sorted(out.glob("*.h5")):
            ozone = "S-O3M_" in path.name
            try:
                f = h5py.File(path, "r")
            except OSError:
                f = None
            if f is None:
                # The fixed layout: h5py does not take the file, numpy reads the offsets.
                raw = path.read_bytes()
                if ozone:
                    lon, lat, o3 = (np.frombuffer(raw, "<f4", OZONE_COUNT, o) for o in OZONE_OFFSETS)
                    check_ozone(args.tesmar, path, lon, lat, o3, "offsets " + " ".join(map(str, OZONE_OFFSETS)))
                else:
                    answer = run_json(args.tesmar, path)
                    if answer is not None:
                        rows, cols = answer["rows"], answer["columns"]
                        array = np.frombuffer(raw, "<i2", rows * cols, LAND_OFFSET).reshape(rows, cols)
                        check_land(args.tesmar, path, array, f"offset {LAND_OFFSET}")
                continue
            with f:
                if ozone:
                    lon = f["GEOLOCATION/LONGITUDE"][...]
                    lat = f["GEOLOCATION/LATITUDE"][...]
                    o3 = f["TOTAL_COLUMNS/TOTAL_OZONE"][...]
                    check_ozone(args.tesmar, path, lon, lat, o3,
                                "datasets /GEOLOCATION/LONGITUDE /GEOLOCATION/LATITUDE /TOTAL_COLUMNS/TOTAL_OZONE")
                    continue
                product = next(p for p in SCALING if f"_{p}_" in path.name)
                array = f[product][...]
                if "_Moon_" in path.name:
                    # No region has its size: refused, with one line and no JSON.
                    done = subprocess.run([args.tesmar, "saf", str(path)], capture_output=True, text=True)
                    check(done.returncode == 1 and not done.stdout and done.stderr.count("\n") == 1,
                          f"{path.name}: not refused ({done.returncode})")
                    continue
                check_land(args.tesmar, path, array, f"dataset /{product}")
    print(f"compared {compared}")
    if failures:
        for what in failures[:50]:
            print("FAIL", what, file=sys.stderr)
        print(f"check_saf: {len(failures)} differences", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
