#!/usr/bin/python3
"""Reads the BUFR fixtures with ecCodes beside `tesmar bufr`.

`bufr_fixtures DIR` writes instability (gii), motion-vector (amv), IASI and AMSU-B files. For each message
ecCodes finds, `tesmar bufr` must list it at the same offset with the same length, edition,
subset count and compression; for each subset the kept elements must be ecCodes' values coded
back (coded = round(value x 10^scale) - reference), missing where ecCodes has them missing,
the observation dropped where the position is missing, and "value" the element in the
window's unit. Damaged copies (a length of 0, a length past the end, a length overrunning the
next message, the last message cut short, increments 40 bits wide) must cost only the damaged
message.

Run by CTest (label "oracle") with the programs of the build tree.
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

import eccodes as ec

# Per product: the ecCodes keys of latitude, longitude and the shown element, the layout
# numbers tesmar gives them, and the unit change from the element's own unit to the window's.
GII_INDEX_KEYS = ("kIndex", "koIndex", "parcelLiftedIndexTo500Hpa", "maximumBuoyancy", "precipitableWater")
GII = {"numbers": (14, 15), "shown": lambda index: (16 + index, GII_INDEX_KEYS[index - 1], 1.0)}
AMV = {"numbers": (12, 13), "shown": lambda _: (16, "#1#pressure", 0.01)}  # pascals to hectopascals

failures = []
compared = {"messages": 0, "observations": 0, "damaged": 0}


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run_tesmar(tesmar, *args):
    done = subprocess.run([str(tesmar), "bufr", *map(str, args)], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def run_json(tesmar, *args):
    code, out, err = run_tesmar(tesmar, *args)
    if not check(code == 0, f"tesmar bufr {' '.join(map(str, args))}: exit {code}: {err.strip()[:300]}"):
        return None
    return json.loads(out)


def ecc_messages(path):
    """Per message: its header facts and, per key asked, the coded values of every subset."""
    messages = []
    with open(path, "rb") as f:
        while (h := ec.codes_bufr_new_from_file(f)) is not None:
            ec.codes_set(h, "unpack", 1)
            messages.append(h)
    return messages


def coded_values(h, key, subsets):
    """ecCodes' values of the key coded back to integers, None where missing."""
    values = ec.codes_get_array(h, key)
    if len(values) == 1 and subsets > 1:
        values = list(values) * subsets
    scale = ec.codes_get(h, f"{key}->scale")
    reference = ec.codes_get(h, f"{key}->reference")
    out = []
    for v in values:
        if v == ec.CODES_MISSING_DOUBLE or v == ec.CODES_MISSING_LONG:
            out.append(None)
        else:
            out.append(round(v * 10 ** scale) - reference)
    return out, scale, reference


SOUNDING = {"numbers": (22, 23), "shown": lambda channel: (37 + 6 * channel, f"#{channel}#brightnessTemperature", 1.0)}
CHOICE = {"gii": "--index", "sounding": "--channel"}


def check_file(tesmar, path, product, facts, index, tesmar_path=None):
    """tesmar reads tesmar_path (default: the file ecCodes reads, byte for byte alike otherwise)."""
    args = [tesmar_path or path, "--product", product] + ([CHOICE[product], index] if product in CHOICE else [])
    got = run_json(tesmar, *args)
    if got is None:
        return
    where = f"{path.name} {product} {index}"
    handles = ecc_messages(path)
    listed = got.get("messages", [])
    if not check(len(listed) == len(handles), f"{where}: {len(listed)} messages, ecCodes {len(handles)}"):
        return
    lat_no, lon_no = facts["numbers"]
    shown_no, shown_key, unit = facts["shown"](index)
    observations = [o for o in got["observations"]]
    expected = []
    for m, (h, mine) in enumerate(zip(handles, listed)):
        subsets = ec.codes_get(h, "numberOfSubsets")
        for key, theirs in (("offset", ec.codes_get(h, "offset")), ("totalLength", ec.codes_get(h, "totalLength")),
                            ("edition", ec.codes_get(h, "edition")), ("subsets", subsets),
                            ("compressed", bool(ec.codes_get(h, "compressedData")))):
            check(mine.get(key) == theirs, f"{where} message {m}: {key} {mine.get(key)!r}, ecCodes {theirs!r}")
        check(mine.get("status") == "read", f"{where} message {m}: status {mine.get('status')!r}")
        lats, _, _ = coded_values(h, "latitude", subsets)
        lons, _, _ = coded_values(h, "longitude", subsets)
        shown, scale, reference = coded_values(h, shown_key, subsets)
        for s in range(subsets):
            if lats[s] is None or lons[s] is None:
                continue
            value = None if shown[s] is None else (shown[s] + reference) / 10 ** scale * unit
            expected.append((m, s + 1, lats[s], lons[s], shown[s], value))
        compared["messages"] += 1
    if not check(len(observations) == len(expected),
                 f"{where}: {len(observations)} observations, ecCodes gives {len(expected)} with a position"):
        return
    for o, (m, s, lat, lon, shown, value) in zip(observations, expected):
        at = f"{where} message {m} subset {s}"
        coded = o.get("coded", {})
        check((o.get("message"), o.get("subset")) == (m, s), f"{at}: listed as {o.get('message')}/{o.get('subset')}")
        check(coded.get(str(lat_no)) == lat and coded.get(str(lon_no)) == lon,
              f"{at}: position coded {coded.get(str(lat_no))}, {coded.get(str(lon_no))}; ecCodes {lat}, {lon}")
        check(abs(o.get("latitude") - (lat - 9_000_000) / 100_000) < 1e-9, f"{at}: latitude {o.get('latitude')}")
        check(coded.get(str(shown_no)) == shown, f"{at}: element {shown_no} coded {coded.get(str(shown_no))}, ecCodes {shown}")
        if value is None:
            check(o.get("value") is None, f"{at}: value {o.get('value')} where ecCodes has none")
        else:
            check(o.get("value") is not None and abs(o["value"] - value) < 1e-9, f"{at}: value {o.get('value')}, ecCodes {value}")
        compared["observations"] += 1
    for h in handles:
        ec.codes_release(h)


IASI_KEPT = {13: "latitude", 14: "longitude", 35: "skinTemperature", 30: "satelliteZenithAngle", 33: "pressure"}
IASI_LEVELS = (("stdOf20HzSwhSquared", "totalGeocentricOceanTideHeightSolution1"),
               ("distanceOfReleasePointOrSiteOfIncident", "nonCoordinateGeopotential"))


def check_iasi(tesmar, fixtures):
    """iasi_twt.bufr is iasi.bufr with its first descriptors relabelled as the product's; ecCodes
    reads the latter, tesmar the former. Both level blocks are compared pair by pair."""
    got = run_json(tesmar, fixtures / "iasi_twt.bufr", "--product", "iasi", "--profiles")
    if got is None:
        return
    handles = ecc_messages(fixtures / "iasi.bufr")
    observations = iter(got["observations"])
    for m, h in enumerate(handles):
        subsets = ec.codes_get(h, "numberOfSubsets")
        check(got["messages"][m]["offset"] == ec.codes_get(h, "offset"), f"iasi message {m}: offset")
        kept = {n: coded_values(h, key, subsets)[0] for n, key in IASI_KEPT.items()}
        counts = ec.codes_get_array(h, "delayedDescriptorReplicationFactor")
        blocks = []
        for (first, second), count in zip(IASI_LEVELS, counts):
            blocks.append([(coded_values(h, f"#{k}#{first}", subsets)[0],
                            coded_values(h, f"#{k}#{second}", subsets)[0]) for k in range(1, int(count) + 1)])
        for s in range(subsets):
            o = next(observations, None)
            at = f"iasi message {m} subset {s + 1}"
            if not check(o is not None and (o["message"], o["subset"]) == (m, s + 1), f"{at}: not listed"):
                return
            for n, values in kept.items():
                check(o["coded"].get(str(n)) == values[s], f"{at}: element {n} coded {o['coded'].get(str(n))}, ecCodes {values[s]}")
            skin = kept[35][s]
            check(o["value"] == (None if skin is None else skin / 10), f"{at}: value {o['value']}, ecCodes {skin}")
            check(o["levels"] == int(counts[0]), f"{at}: {o['levels']} levels, ecCodes {counts[0]}")
            for name, block in (("profile", blocks[0]), ("profile2", blocks[1])):
                theirs = [[a[s], b[s]] for a, b in block]
                check(o[name] == theirs, f"{at}: {name} differs from ecCodes' ({o[name][:3]}... vs {theirs[:3]}...)")
            compared["observations"] += 1
        compared["messages"] += 1
        ec.codes_release(h)


def with_length(data, offset, length):
    return data[:offset + 4] + length.to_bytes(3, "big") + data[offset + 7:]


def with_increment_width(data, offset, width):
    """The message at offset with its first element's increment width (after the 10-bit
    reference, edition 3 without a local section) set to `width`."""
    s1 = int.from_bytes(data[offset + 8:offset + 11], "big")
    s3 = int.from_bytes(data[offset + 8 + s1:offset + 11 + s1], "big")
    at = offset + 8 + s1 + s3 + 4
    bits = int.from_bytes(data[at:at + 2], "big")
    bits = (bits & ~0x3f) | width  # bits 10..15 of the data: the low six of the first two bytes
    return data[:at] + bits.to_bytes(2, "big") + data[at + 2:]


def check_damaged(tesmar, fixtures, scratch):
    """gii.bufr holds three messages; each damage must leave the others read."""
    data = (fixtures / "gii.bufr").read_bytes()
    starts = [k for k in range(len(data)) if data[k:k + 4] == b"BUFR"]
    first, second, third = starts[:3]
    cases = {
        "length 0": (with_length(data, first, 0), ["bad", "read", "read"]),
        "length past the end": (with_length(data, first, 1 << 23), ["bad", "read", "read"]),
        "length overrunning the next": (with_length(data, first, second - first + 40), ["bad", "read", "read"]),
        "the last message cut short": (data[:-7], ["read", "read", "bad"]),
        "increments 40 bits wide": (with_increment_width(data, first, 40), ["bad", "read", "read"]),
    }
    for name, (damaged, statuses) in cases.items():
        path = scratch / "damaged.bufr"
        path.write_bytes(damaged)
        got = run_json(tesmar, path, "--product", "gii")
        if got is None:
            continue
        seen = ["read" if m["status"] == "read" else "bad" for m in got["messages"]]
        check(seen == statuses, f"damaged ({name}): statuses {[m['status'] for m in got['messages']]}")
        compared["damaged"] += 1
    path = scratch / "cut.bufr"
    path.write_bytes(data[:third - 30])
    code, out, err = run_tesmar(tesmar, path, "--product", "amv")
    check(code == 1 and out == "" and err.count("\n") == 1, f"no amv message: exit {code}, {err!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tesmar", required=True, type=pathlib.Path)
    parser.add_argument("--fixtures", required=True, type=pathlib.Path)
    a = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="station-bufr-oracle-") as tmp:
        fixtures = pathlib.Path(tmp) / "fixtures"
        subprocess.run([str(a.fixtures), str(fixtures)], check=True)
        for name in ("gii.bufr", "gii_local.bufr", "gii_edition4.bufr"):
            for index in range(1, 6):
                check_file(a.tesmar, fixtures / name, "gii", GII, index)
        check_file(a.tesmar, fixtures / "amv.bufr", "amv", AMV, None)
        check_iasi(a.tesmar, fixtures)
        for channel in range(1, 6):
            check_file(a.tesmar, fixtures / "amsub.bufr", "sounding", SOUNDING, channel, fixtures / "amsub_atovs.bufr")
        check_damaged(a.tesmar, fixtures, pathlib.Path(tmp))
    for f in failures[:40]:
        print("FAIL:", f)
    print(f"compared {compared['messages']} messages, {compared['observations']} observations, "
          f"{compared['damaged']} damaged files; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
