#!/usr/bin/env bash
# Whole-process timings of the command-line pictures and the product cycle, each beside a warm
# `cat` of the same full-disk file, as a user runs them:
#   bash bench/picture_commands.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build/. The full-disk file is the newest of demo-station/nats/ (run the
# demo first), else one written by natsynth into the temporary directory. Prints the median
# wall time of RUNS runs (default 7) after one warm-up run, and its ratio to the cat.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
tesmar="$build/viewer/tesmar"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

file=$(ls -1 demo-station/nats/2*.nat 2>/dev/null | tail -n 1 || true)
if [ -z "$file" ]; then
    file=${TMPDIR:-/tmp}/station-bench-fulldisk.nat
    [ -f "$file" ] || "$build/tools/synth/natsynth" "$file" --earth >/dev/null
fi

# The median wall time of a command, in seconds, after one warm-up run.
median() {
    "$@" >/dev/null 2>&1
    local times=()
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($((end - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.4f", t[int((NR + 1) / 2)] / 1e9 }'
}

catFile() { cat "$file" >/dev/null; }

# A scratch station for the product cycle: the 24 entries of bench/product24.txt and the demo
# station's kit (coast masks, towns) when there is one.
station="$tmp/station"
mkdir -p "$station/nats"
cp bench/product24.txt "$station/product.txt"
for kit in coastline_m11.bmp coastline_hrv.pbm town.txt coast.txt label.txt; do
    [ -f "demo-station/$kit" ] && cp "demo-station/$kit" "$station/"
done
products() { rm -rf "$station/prods"; "$tesmar" products --dir "$station" --once --file "$file"; }

echo "full-disk file: $file ($(stat -c %s "$file") bytes); $runs runs each, medians"
cat_s=$(median catFile)
printf '%-58s %8.4f s\n' "cat FILE > /dev/null" "$cat_s"
report() {
    local label=$1
    shift
    local s
    s=$(median "$@")
    printf '%-58s %8.4f s  %5.2f x cat\n' "$label" "$s" "$(awk -v a="$s" -v b="$cat_s" 'BEGIN { print a / b }')"
}
report "airmass RGB, 920 x 740 around 10E 45N, to PNG" \
    "$tesmar" show "$file" --kind airmass --centre 10 45 --out "$tmp/airmass.png"
report "full-disk IR 10.8 at scope 5 to PNG" \
    "$tesmar" show "$file" --channel 9 --centre 0 0 --scope 5 --out "$tmp/disk.png"
report "product cycle, 24 entries (tesmar products --once)" products

# GRIB overlays through the decode helper, on the ecCodes fixtures (built with the tests).
if [ -x "$build/tests/grib_fixtures" ]; then
    "$build/tests/grib_fixtures" "$tmp/gribs" >/dev/null
    report "0.25 deg global GRIB2 dotted over Europe (grib-overlay)" \
        "$tesmar" grib-overlay "$file" "$tmp/gribs/global_quarter_deg_ed2.grib2" --channel 9 --centre 10 45 \
        --out "$tmp/dotted.png"
    report "fire product over Europe (grib-overlay --fire)" \
        "$tesmar" grib-overlay "$file" "$tmp/gribs/fire_bulletin.grib2" --fire --channel 9 --centre 10 45 \
        --out "$tmp/fires.png"
    report "fire product listed (tesmar fire)" "$tesmar" fire "$tmp/gribs/fire_bulletin.grib2"
fi
