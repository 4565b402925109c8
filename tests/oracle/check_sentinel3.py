#!/usr/bin/python3
"""Reads Sentinel-3 products with the netCDF4 module beside `tesmar sentinel3`.

s3synth writes OLCI and SLSTR products (position-coded values with fills, and the synthetic
Earth) with frames larger than the raster, so the overview samples every few rows and columns.
For the overview and full views around several positions, the picture `tesmar sentinel3
--no-stretch` writes must be, pixel for pixel, the one worked out here from netCDF4's own
reading of the raw values: OLCI the high byte of each 16-bit value, SLSTR the value scaled
between the plane's extremes over the whole frame (numpy's rint rounds halves to even), fills 0,
black beyond the frame; rows, columns, steps and extremes must be netCDF4's too.

Run by CTest (label "oracle") with the programs of the build tree.
"""

import argparse
import json
import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

import netCDF4
import numpy as np

GSIZE, GSIZEV = 920, 740
failures = []
compared = {"pictures": 0, "pixels": 0}


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def read_png(path):
    """An 8-bit RGB PNG without interlacing (as the station writes them) as rows x columns x 3."""
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 2, 0):
                raise ValueError(f"{path}: not 8-bit RGB without interlacing")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    out = np.zeros((height, stride), dtype=np.int32)
    prior = np.zeros(stride, dtype=np.int32)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = np.frombuffer(raw, dtype=np.uint8, count=stride, offset=start + 1).astype(np.int32)
        row = np.zeros(stride, dtype=np.int32)
        if kind == 0:
            row = line
        elif kind == 1:  # sub: a running sum of each colour along the row
            row = (np.cumsum(line.reshape(width, 3), axis=0) & 255).reshape(stride)
        elif kind == 2:
            row = (line + prior) & 255
        else:  # average and Paeth depend on the byte to the left: one at a time
            for i in range(stride):
                left = row[i - 3] if i >= 3 else 0
                up = prior[i]
                corner = prior[i - 3] if i >= 3 else 0
                if kind == 3:
                    row[i] = (line[i] + (left + up) // 2) & 255
                else:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                    row[i] = (line[i] + pred) & 255
        out[y] = row
        prior = row
    return out.reshape(height, width, 3)


def raw_variable(path, name):
    with netCDF4.Dataset(path) as ds:
        var = ds.variables[name]
        var.set_auto_maskandscale(False)
        values = np.asarray(var[:]).astype(np.int64)
        fill = int(var.getncattr("_FillValue")) if "_FillValue" in var.ncattrs() else None
    return values, fill


def planes(product, olci, bands):
    """The three planes before the stretch, and SLSTR's extremes."""
    out, minima, maxima = [], [], []
    for band in bands:
        if olci:
            name = f"Oa{band:02d}_radiance"
        else:
            name = f"S{band}_radiance_an" if band < 7 else f"S{band}_BT_io"
        values, fill = raw_variable(product / f"{name}.nc", name)
        is_fill = values == fill if fill is not None else np.zeros(values.shape, dtype=bool)
        if olci:
            plane = (values & 0xFFFF) >> 8
        else:
            valid = values[~is_fill]
            low, high = int(valid.min()), int(valid.max())
            minima.append(low)
            maxima.append(high)
            plane = np.clip(np.rint((values - low) * 255 / (high + 0.001 - low)), 0, 255)
        out.append(np.where(is_fill, 0, plane).astype(np.int32))
    return np.stack(out, axis=-1), minima, maxima


def expected_picture(plane, zoom):
    rows, columns = plane.shape[:2]
    s_r, s_c = rows // GSIZEV + 1, columns // GSIZE + 1
    picture = np.zeros((GSIZEV + 1, GSIZE + 1, 3), dtype=np.int32)
    if zoom is None:
        sampled = plane[::s_r, ::s_c]
        picture[:sampled.shape[0], :sampled.shape[1]] = sampled
    else:
        x, y = zoom
        r = np.clip(s_r * y + np.arange(GSIZEV + 1) - GSIZEV // 2, 0, rows - 1)
        c = np.clip(s_c * x + np.arange(GSIZE + 1) - GSIZE // 2, 0, columns - 1)
        picture = plane[np.ix_(r, c)]
    return picture, s_r, s_c


def check_product(tesmar, product, olci, bands, zooms, work):
    plane, minima, maxima = planes(product, olci, bands)
    for zoom in [None, *zooms]:
        out = work / "picture.png"
        args = [str(tesmar), "sentinel3", str(product), "--no-stretch", "--rgb", *map(str, bands),
                "--out", str(out)]
        if zoom is not None:
            args += ["--zoom", *map(str, zoom)]
        shown = f"{product.name} {bands} zoom {zoom}"
        done = subprocess.run(args, capture_output=True, text=True)
        if not check(done.returncode == 0, f"{shown}: exit {done.returncode}: {done.stderr.strip()}"):
            continue
        answer = json.loads(done.stdout)
        want, s_r, s_c = expected_picture(plane, zoom)
        check(answer["rows"] == plane.shape[0] and answer["columns"] == plane.shape[1],
              f"{shown}: shape {answer['rows']} x {answer['columns']}, netCDF4 {plane.shape[:2]}")
        check(answer["step_rows"] == s_r and answer["step_columns"] == s_c, f"{shown}: steps")
        if not olci:
            check(answer["minimum"] == minima and answer["maximum"] == maxima,
                  f"{shown}: extremes {answer['minimum']} {answer['maximum']}, netCDF4 {minima} {maxima}")
        got = read_png(out)
        differ = np.argwhere(got != want)
        if not check(len(differ) == 0, f"{shown}: {len(differ)} bytes differ, the first at "
                     f"(y, x, plane) {tuple(differ[0]) if len(differ) else None}"):
            continue
        compared["pictures"] += 1
        compared["pixels"] += want.shape[0] * want.shape[1]


def synthesise(s3synth, work, *args):
    done = subprocess.run([str(s3synth), str(work), *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"s3synth {' '.join(args)}: {done.stderr.strip()}")
    return pathlib.Path(json.loads(done.stdout)["product"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesmar", required=True)
    parser.add_argument("--s3synth", required=True)
    a = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="station-oracle-s3-") as tmp:
        work = pathlib.Path(tmp)
        olci = synthesise(a.s3synth, work / "pattern", "--olci", "--rows", "1500", "--columns", "2000",
                          "--bands", "3", "6", "8", "17")
        slstr = synthesise(a.s3synth, work / "pattern", "--slstr", "--rows", "1500", "--columns", "2100")
        earth = synthesise(a.s3synth, work / "earth", "--olci", "--earth", "--rows", "1600",
                           "--columns", "1900", "--start", "20260704T093000")
        zooms = [(0, 0), (300, 200), (666, 499), (5, 400)]
        check_product(a.tesmar, olci, True, [8, 6, 3], zooms, work)
        check_product(a.tesmar, olci, True, [17, 17, 3], zooms[:2], work)
        check_product(a.tesmar, slstr, False, [3, 2, 1], zooms, work)
        check_product(a.tesmar, slstr, False, [9, 8, 7], [(0, 0), (250, 300)], work)
        check_product(a.tesmar, earth, True, [8, 6, 3], [(400, 300)], work)
    print(f"compared {compared['pictures']} pictures, {compared['pixels']} pixels")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures or compared["pictures"] == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
