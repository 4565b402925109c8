#!/usr/bin/env bash
# The station's main job on demo data: the broadcast of one repeat cycle arrives as segment
# files (synthetic, as the reception client would write them), the reception processor turns
# them into a Native file in nats/, the viewer reads it back, and the product cycle makes the
# pictures of product.txt from it.
#
# The slot is the most recent one in daylight over the demo's areas (the sun at least 15
# degrees high at 7 E 42 N), so that the visible channels and the natural colours show
# something at any hour; DEMO_SLOT=yyyymmddhhmm replays that slot instead, day or night. The
# reception processor takes it as a live slot, on a clock set to the end of its transmission.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
station=${STATION_DIR:-demo-station}
tesmar="$build/viewer/tesmar"
tinrell="$build/station/tinrell"

# The sun's elevation in degrees at epoch seconds $1, longitude $2, latitude $3 (a low-precision
# solar position, good to a fraction of a degree).
sun_elevation() {
    awk -v t="$1" -v lon="$2" -v lat="$3" 'BEGIN {
        r = atan2(0, -1) / 180
        d = t / 86400 - 10957.5
        g = (357.529 + 0.98560028 * d) * r
        l = (280.459 + 0.98564736 * d + 1.915 * sin(g) + 0.020 * sin(2 * g)) * r
        e = (23.439 - 0.00000036 * d) * r
        ra = atan2(cos(e) * sin(l), cos(l))
        dec = atan2(sin(e) * sin(l), sqrt(1 - (sin(e) * sin(l)) ^ 2))
        h = (18.697374558 + 24.06570982441908 * d) * 15 * r + lon * r - ra
        s = sin(lat * r) * sin(dec) + cos(lat * r) * cos(dec) * cos(h)
        printf "%.1f", atan2(s, sqrt(1 - s * s)) / r
    }'
}

if [ -n "${DEMO_SLOT:-}" ]; then
    if ! [[ "$DEMO_SLOT" =~ ^[0-9]{10}(00|15|30|45)$ ]] ||
        ! start=$(date -u -d "${DEMO_SLOT:0:8} ${DEMO_SLOT:8:2}:${DEMO_SLOT:10:2}" +%s 2>/dev/null); then
        echo "demo: DEMO_SLOT must be a slot time yyyymmddhhmm (UTC, minutes 00, 15, 30 or 45), not '$DEMO_SLOT'" >&2
        exit 2
    fi
    slot=$DEMO_SLOT
    echo "demo: slot $slot (DEMO_SLOT), the sun at $(sun_elevation $((start + 450)) 7 42) degrees over 7 E 42 N"
else
    # The slot that has just closed, or the last one before it in daylight.
    start=$(( ($(date -u +%s) - 900) / 900 * 900 ))
    for ((back = 0; back < 96; back++)); do
        elevation=$(sun_elevation $((start + 450)) 7 42)
        awk -v e="$elevation" 'BEGIN { exit !(e >= 15) }' && break
        start=$((start - 900))
    done
    slot=$(date -u -d "@$start" +%Y%m%d%H%M)
    echo "demo: slot $slot, the most recent in daylight over Europe (the sun at $elevation degrees over 7 E 42 N)"
fi

mkdir -p "$station/received" "$station/received13"
echo "demo: station data kit (coast lines, coast masks, towns, reception files) in $station"
"$tesmar" kit "$station" >/dev/null
here=$(cd "$station" && pwd)
if [ ! -f "$station/cd.txt" ]; then
    # The folders the reception client writes into.
    printf '%s\n' "$here" "$here/received/" "$here/received13/" > "$station/cd.txt"
fi

scene="$station/nats/$slot.nat"
if [ ! -f "$scene" ]; then
    echo
    echo "== the broadcast of slot $slot arrives in $station/received (synthetic, about 15 s)"
    if ! ls "$station/received/"*"-$slot-"* >/dev/null 2>&1; then
        "$build/tools/synth/slotsynth" "$station/received" --slot "$slot" | tail -n 3
    fi
    # Received when the slot's transmission ended.
    touch -d "@$((start + 900))" "$station/received/"*"-$slot-"*

    echo
    echo "== the reception processor: one tick of each phase, its clock a minute after the slot's end"
    now=$(date -u -d "@$((start + 960))" +%Y%m%d%H%M)
    echo "   $tinrell --once --now $now --dir $station --settle 0"
    "$tinrell" --once --now "$now" --dir "$station" --settle 0 2>&1 |
        grep -E "Missing|Merging|segments added|catching up|Cannot|failed" || true
fi
if [ ! -f "$scene" ]; then
    echo "demo: the reception processor made no Native file; see $station/logfile.txt" >&2
    exit 1
fi

# A picture that cannot be made (a daylight recipe at night) is said and passed over.
picture() {
    "$tesmar" show "$@" || echo "demo: that picture was not made (the line above says why); the demo goes on"
}

echo
echo "== scene facts: tesmar info $scene"
"$tesmar" info "$scene"

echo
echo "== values at a few places: tesmar value $scene --channel K --lon LON --lat LAT"
while read -r name lon lat; do
    for k in 1 9 12; do
        printf '%-10s channel %2s  ' "$name" "$k"
        "$tesmar" value "$scene" --channel "$k" --lon "$lon" --lat "$lat" || true
    done
done <<'PLACES'
Madrid -3.70 40.42
Lagos 3.39 6.45
Cape_Town 18.42 -33.92
Recife -34.88 -8.05
PLACES

echo
echo "== navigation: tesmar nav --lonlat 7 41, then back with --grid"
"$tesmar" nav --lonlat 7 41
"$tesmar" nav --grid 3178 1668

echo
echo "== a picture: channel 9 over Europe with coasts and towns"
picture "$scene" --channel 9 --centre 7 45 --scope 2 --coast --towns --dir "$station" \
    --out "$station/creas/demo_ch9_europe.png"

echo
echo "== standard RGBs: airmass and natural colours of the same area"
for kind in airmass natural; do
    picture "$scene" --kind "$kind" --centre 10 35 --scope 3 --coast --dir "$station" \
        --out "$station/creas/demo_${kind}.png"
done

echo
echo "== the whole disk at scope 4 in the desktop's largest picture, 1280 x 1024"
picture "$scene" --channel 9 --centre 0 0 --scope 4 --size 1280 1024 --coast --dir "$station" \
    --out "$station/creas/demo_disk.png"

echo
echo "== zoomed twice over the Channel, and Europe remapped to Mercator"
picture "$scene" --channel 9 --centre 5 45 --coast --towns --dir "$station" \
    --zoom 460 370 --zoom 300 200 --out "$station/creas/demo_zoom.png"
picture "$scene" --channel 9 --centre 10 45 --scope 2 --coast --towns --water --dir "$station" \
    --mercator -15 62 35 30 --out "$station/creas/demo_mercator.png"

echo
echo "== model data: a synthetic temperature field in GRIB ($station/gribs/), listed and drawn as contours"
mkdir -p "$station/gribs"
"$build/tools/synth/gribsynth" "$station/gribs/t2m_$slot.grib2" "$slot"
"$tesmar" grib "$station/gribs/t2m_$slot.grib2"
# The JSON lists every contour's points; its start is enough here.
if drawn=$("$tesmar" grib-overlay "$scene" "$station/gribs/t2m_$slot.grib2" --channel 9 --centre 10 45 --scope 2 \
    --coast --dir "$station" --lined --levels 12 --caption "2 m temperature" --colour red \
    --out "$station/creas/demo_grib_lined.png"); then
    echo "${drawn:0:400} ..."
else
    echo "demo: the contours were not drawn (the line above says why); the demo goes on"
fi

echo
echo "== a time series: three places through the station's Native files (tesmar timeseries)"
[ -f "$station/locations.txt" ] ||
    printf 'name lon*100 lat*100\n-370 4042 Madrid\n855 4737 Zurich\n339 645 Lagos\n' >"$station/locations.txt"
if series=$("$tesmar" timeseries --locations "$station/locations.txt" "$station"/nats/*.nat); then
    echo "... ${series: -400}"
else
    echo "demo: the time series was not made (the line above says why); the demo goes on"
fi

echo
echo "== the sun's glint at the slot's time on the whole disk, and the day's glint track (tesmar glint, suntrack)"
if glint=$("$tesmar" glint "$scene" --channel 9 --dir "$station" --out "$station/creas/demo_glint.png"); then
    echo "... ${glint: -300}"
else
    echo "demo: the glint was not drawn (the line above says why); the demo goes on"
fi
day=$((10#$(date -u -d "${slot:0:8}" +%j)))
if track=$("$tesmar" suntrack --day "$day" --dir "$station" --out "$station/creas/demo_suntrack.png"); then
    echo "${track:0:300} ... ($station/caedentro.txt)"
else
    echo "demo: the sun track was not made (the line above says why); the demo goes on"
fi

echo
echo "== cloud tops: the three coldest tops of each Native file, appended to $station/cloud_analysis.txt"
if tops=$("$tesmar" cloudtops --dir "$station" "$station"/nats/*.nat); then
    echo "... ${tops: -300}"
else
    echo "demo: the cloud tops were not analysed (the line above says why); the demo goes on"
fi

echo
echo "== dust: a synthetic plume over the Sahara (natsynth --plant), one pixel and an area around it (tesmar dust)"
plume="$station/dust_plume.nat"
"$build/tools/synth/natsynth" "$plume" --earth --time "$slot" --rect 2500 2950 1300 1750 \
    --plant 10 10 25 300 305 --plant 9 10 25 300 306 --plant 7 10 25 300 303 \
    --plant 10 10 25 60 293 --plant 9 10 25 60 291 --plant 7 10 25 60 286 \
    --plant 10 10 25 30 290 --plant 9 10 25 30 287.5 --plant 7 10 25 30 281 >/dev/null
if dust=$("$tesmar" dust "$plume" --lon 10 --lat 25.4); then
    echo "... ${dust: -200}"
else
    echo "demo: the dust retrieval did not run (the line above says why); the demo goes on"
fi
if area=$("$tesmar" dust "$plume" --lon 10 --lat 25.4 --area 2 --dir "$station" --out "$station/creas/demo_dust_area.png"); then
    echo "${area:0:200} ... ($station/results_dust.txt)"
else
    echo "demo: the dust area was not computed (the line above says why); the demo goes on"
fi

echo
echo "== a BUFR product: synthetic instability indices over Europe ($station/bufrs/), the K index of each point"
mkdir -p "$station/bufrs"
"$build/tools/synth/bufrsynth" "$station/bufrs/gii_$slot.bufr"
if gii=$("$tesmar" bufr "$station/bufrs/gii_$slot.bufr" --product gii --index 1); then
    echo "${gii:0:400} ..."
else
    echo "demo: the BUFR product was not read (the line above says why); the demo goes on"
fi
if drawn=$("$tesmar" bufr-overlay "$scene" "$station/bufrs/gii_$slot.bufr" --product gii --index 1 --type isolines --levels 8 --colour red --channel 9 --centre 10 45 --scope 2 --dir "$station" --out "$station/creas/demo_gii.png"); then
    echo "$drawn"
else
    echo "demo: the instability isolines were not drawn (the line above says why); the demo goes on"
fi
echo "== motion vectors over Europe ($station/bufrs/), drawn over channel 9 ($station/creas/demo_amv.png)"
"$build/tools/synth/bufrsynth" --amv "$station/bufrs/amv_$slot.bufr"
if drawn=$("$tesmar" bufr-overlay "$scene" "$station/bufrs/amv_$slot.bufr" --product amv --channel 9 --centre 10 45 --scope 2 --dir "$station" --out "$station/creas/demo_amv.png"); then
    echo "$drawn"
else
    echo "demo: the motion vectors were not drawn (the line above says why); the demo goes on"
fi
echo "== IASI soundings over Europe ($station/bufrs/), the profile at 4E 44N as the profile view plots it"
"$build/tools/synth/bufrsynth" --iasi "$station/bufrs/iasi_$slot.bufr"
if profile=$("$tesmar" profile "$station/bufrs/iasi_$slot.bufr" --lon 4 --lat 44); then
    echo "${profile:0:300} ..."
else
    echo "demo: the IASI profile was not read (the line above says why); the demo goes on"
fi

echo
echo "== a Land SAF product: synthetic land-surface temperature over Europe in HDF5 ($station/safs/), read at three places"
safs=$("$build/tools/synth/safsynth" "$station/safs" "$slot")
lst=$(sed -n 1p <<< "$safs")
o3=$(sed -n 2p <<< "$safs")
if values=$("$tesmar" saf "$lst" --lonlat 2 47 --lonlat 5 36 --lonlat 25 55); then
    echo "$values"
else
    echo "demo: the Land SAF product was not read (the line above says why); the demo goes on"
fi
if drawn=$("$tesmar" saf-overlay "$scene" "$lst" --channel 9 --centre 10 45 --scope 2 --dir "$station" --out "$station/creas/demo_lst.png"); then
    echo "$drawn"
else
    echo "demo: the Land SAF product was not drawn (the line above says why); the demo goes on"
fi
echo "== a total-ozone product of a polar orbiter in HDF5 ($station/safs/), its observations as dots over channel 9"
if drawn=$("$tesmar" saf-overlay "$scene" "$o3" --channel 9 --centre 10 45 --scope 2 --dir "$station" --out "$station/creas/demo_o3.png"); then
    echo "$drawn"
else
    echo "demo: the ozone product was not drawn (the line above says why); the demo goes on"
fi

echo
echo "== the ozone estimate of channels 8 and 9 over Europe ($station/creas/demo_ozone.png)"
if ozone=$("$tesmar" ozone "$scene" --centre 10 45 --scope 2 --dir "$station" --lon 10 --lat 45 --out "$station/creas/demo_ozone.png"); then
    echo "${ozone:0:300} ... ${ozone: -120}"
else
    echo "demo: the ozone estimate was not made (the line above says why); the demo goes on"
fi

echo
echo "== the click tools on channel 9: drop sizes around 2E 41N, a transect from 5W 40N to 15E 50N, a scatter of channels 9, 2 and 1, the click histogram, the magnifying glass"
if drops=$("$tesmar" droplet "$scene" --lon 2 --lat 41 --square 2 --dir "$station" --out "$station/creas/demo_droplet.png"); then
    echo "${drops:0:300} ..."
else
    echo "demo: the drop sizes were not charted (the line above says why); the demo goes on"
fi
if line=$("$tesmar" transect "$scene" --from -5 40 --to 15 50 --dir "$station" --strip "$station/creas/demo_strip.png" --out "$station/creas/demo_transect.png"); then
    echo "${line:0:300} ..."
else
    echo "demo: the transect was not walked (the line above says why); the demo goes on"
fi
if scatter=$("$tesmar" scatter "$scene" --rgb 9 2 1 --lon 2 --lat 41 --radius 20 --dir "$station" --out "$station/creas/demo_scatter.png"); then
    echo "${scatter:0:300} ..."
else
    echo "demo: the scatter was not sampled (the line above says why); the demo goes on"
fi
if histogram=$("$tesmar" scatterogram "$scene" --channel 9 --centre 10 45 --at 400 300 --dir "$station"); then
    echo "${histogram:0:120} ... ${histogram: -60}"
else
    echo "demo: the click scatterogram was not made (the line above says why); the demo goes on"
fi
if glass=$("$tesmar" glass "$scene" --channel 9 --at 400 300 --centre 10 45 --dir "$station" --out "$station/creas/demo_glass.png"); then
    echo "$glass"
else
    echo "demo: the magnifying glass was not used (the line above says why); the demo goes on"
fi

echo
echo "== colour: the multi-index display, and an RGB made from three grey channel pictures"
if multi=$("$tesmar" show "$scene" --kind multi-index --centre 10 40 --scope 2 --coast --dir "$station" --out "$station/creas/demo_multi_index.png"); then
    echo "$multi"
else
    echo "demo: the multi-index display was not made (the line above says why); the demo goes on"
fi
greys=()
for channel in 2 3 9; do
    if "$tesmar" show "$scene" --channel "$channel" --centre 10 40 --scope 2 --not-inverted --dir "$station" --out "$station/creas/demo_grey_$channel.png" >/dev/null; then
        greys+=("$station/creas/demo_grey_$channel.png")
    fi
done
if [ "${#greys[@]}" -eq 3 ] && rgb=$("$tesmar" import --rgb "${greys[@]}" --out "$station/creas/demo_rgb_creator.png"); then
    echo "${rgb:0:200} ..."
else
    echo "demo: the RGB of three grey pictures was not made (the line above says why); the demo goes on"
fi

echo
echo "== whole-picture tools: principal components around 2E 41N, a de-cloud series of the natural RGB, the view from orbit"
if pca=$("$tesmar" pca "$scene" --lon 2 --lat 41 --dir "$station" --out "$station/creas/demo_pca.png"); then
    echo "${pca:0:300} ..."
else
    echo "demo: the principal components were not made (the line above says why); the demo goes on"
fi
if series=$("$tesmar" decloud --dir "$station" --centre 10 45 --scope 2 --recipe natural --out "$station/creas/demo_decloud.png" "$station"/nats/*.nat); then
    echo "${series:0:300} ..."
else
    echo "demo: the de-cloud series was not composed (the line above says why); the demo goes on"
fi
if orbit=$("$tesmar" orbit --dir "$station" --preset geo --map "$station/creas/demo_orbit_map.png"); then
    echo "${orbit:0:300} ..."
else
    echo "demo: the view from orbit was not drawn (the line above says why); the demo goes on"
fi

echo
echo "== other satellites: a Meteosat-7 image received compressed in $station/lrit/, decompressed and shown with its coasts; Himawari's natural colours; the anaglyph of channel 9"
lritsynth="$build/tools/synth/lritsynth"
lrit_ok=1
"$lritsynth" "$station/lrit" --family meteosat7-visible --slot "$slot" --earth --compressed > /dev/null || lrit_ok=0
for band in B16 B15 VIS; do
    "$lritsynth" "$station/lrit" --family himawari --slot "$slot" --band "$band" --earth > /dev/null || lrit_ok=0
done
if [ "$lrit_ok" = 1 ] && "$tesmar" lrit-decompress --dir "$station" > /dev/null &&
    met7=$("$tesmar" lrit "$station/lrit/L-000-MTP___-MET7________-00_7_057E-000001___-$slot-__" --centre 45 12 --scope 3 --coast --dir "$station" --out "$station/creas/demo_meteosat7.png") &&
    ahi=$("$tesmar" lrit "$station/lrit/IMG_DK01VIS_${slot}_001" --composite --rgb 0 0 0 --scope 1 --coast --dir "$station" --out "$station/creas/demo_himawari.png"); then
    echo "${met7:0:200} ..."
    echo "${ahi:0:200} ..."
else
    echo "demo: the other satellites' images were not shown (the line above says why); the demo goes on"
fi
if anaglyph=$("$tesmar" anaglyph "$scene" --centre 10 45 --scope 4 --coast --dir "$station" --out "$station/creas/demo_anaglyph.png"); then
    echo "${anaglyph:0:200} ..."
else
    echo "demo: the anaglyph was not drawn (the line above says why); the demo goes on"
fi

echo
pair="$station/two-satellites"
echo "== two satellites' parallax in $pair: MSG of 30 minutes before beside Meteosat-7 of 15 minutes before (tesmar anaglyph --kind visible|infrared, product code a)"
# A slot at minute 15 of the demo's hour: its Meteosat-7 image is the one of the full hour.
pair_start=$(( start / 3600 * 3600 + 900 ))
pair_slot=$(date -u -d "@$pair_start" +%Y%m%d%H%M)
t15=$(date -u -d "@$((pair_start - 900))" +%Y%m%d%H%M)
t30=$(date -u -d "@$((pair_start - 1800))" +%Y%m%d%H%M)
pair_ok=1
mkdir -p "$pair/nats" "$pair/creas"
# The coasts of the main station's kit serve this one too.
for f in coastline_m11.bmp label.txt; do
    [ -e "$pair/$f" ] || ln -s "$here/$f" "$pair/$f"
done
for s in "$pair_slot" "$t30"; do
    [ -f "$pair/nats/$s.nat" ] || "$build/tools/synth/natsynth" "$pair/nats/$s.nat" --earth --rect 1450 2970 1 1780 --time "$s" --seed "${s:10:2}" > /dev/null || pair_ok=0
done
if [ ! -d "$pair/${t15}_5" ]; then
    for family in meteosat7-visible meteosat7-infrared; do
        "$lritsynth" "$pair/${t15}_5" --family "$family" --slot "$t15" --earth > /dev/null || pair_ok=0
    done
fi
printf '## two\na\n9\n\n\n30\n10\n3\n' > "$pair/product.txt"
if [ "$pair_ok" = 1 ] &&
    visible=$("$tesmar" anaglyph "$pair/nats/$pair_slot.nat" --kind visible --centre 30 10 --scope 4 --coast --dir "$pair" --out "$station/creas/demo_anaglyph_visible.png") &&
    infrared=$("$tesmar" anaglyph "$pair/nats/$pair_slot.nat" --kind infrared --centre 30 10 --scope 4 --coast --dir "$pair" --out "$station/creas/demo_anaglyph_infrared.png") &&
    "$tesmar" products --dir "$pair" --once --file "$pair/nats/$pair_slot.nat"; then
    echo "${visible:0:300} ..."
    echo "${infrared:0:300} ..."
else
    echo "demo: the two-satellite anaglyphs were not made (the line above says why); the demo goes on"
fi

echo
echo "== polar orbiters: an EPS AVHRR pass over the western Mediterranean with Metop's predicted position (tesmar avhrr), a Sentinel-3 OLCI product over Iberia (tesmar sentinel3)"
# The pass of 09:18 UTC of the demo's day, predicted from an equator crossing two days before.
pass_start=$(( start / 86400 * 86400 + 9 * 3600 + 18 * 60 ))
ect=$(awk -v s="$pass_start" 'BEGIN { printf "%d", s - (28 + 1.373) / 14.21473 * 86400 }')
polar_ok=1
if ! ls "$station/avhrr/"AVHR_* > /dev/null 2>&1; then
    "$build/tools/synth/avhrrsynth" "$station/avhrr" --eps --earth --start "$(date -u -d "@$pass_start" +%Y%m%d%H%M%S)" \
        --ect "$(date -u -d "@$ect" +%Y%m%d%H%M%S)" > /dev/null || polar_ok=0
    date -u -d "@$ect" "+%Y%n%-m%n%-d%n%-H%n%-M%n%-S" > "$station/heave.txt"
fi
if ! ls -d "$station/sentinel/"S3A_OL_*.SEN3 > /dev/null 2>&1; then
    "$build/tools/synth/s3synth" "$station/sentinel" --olci --earth --start "${slot:0:8}T101500" > /dev/null || polar_ok=0
fi
olci=$(ls -d "$station/sentinel/"S3A_OL_*.SEN3 2> /dev/null | head -1)
if [ "$polar_ok" = 1 ] &&
    avhrr=$("$tesmar" avhrr "$station/avhrr/"AVHR_* --dir "$station" --out "$station/creas/demo_avhrr.png") &&
    overview=$("$tesmar" sentinel3 "$olci" --coast --dir "$station" --out "$station/creas/demo_olci.png") &&
    full=$("$tesmar" sentinel3 "$olci" --coast --zoom 620 420 --dir "$station" --out "$station/creas/demo_olci_full.png"); then
    echo "${avhrr:0:400} ..."
    echo "${overview:0:300} ..."
    echo "${full:0:300} ..."
else
    echo "demo: the polar orbiters' pictures were not made (the line above says why); the demo goes on"
fi

echo
echo "== the product cycle: every entry of $station/product.txt made from slot $slot"
if [ ! -f "$station/product.txt" ]; then
    cp tools/demo-product.txt "$station/product.txt"
fi
"$tesmar" products --dir "$station" --once --file "$scene"

echo
echo "demo: the products of slot $slot are in $station/prods/:"
ls -1 "$station/prods" | grep -- "_$slot\." || echo "demo: (none)"
echo
echo "== the group enhance: the slot's first product JPEG through the fine contrast into $station/images_p/"
first=$(ls -1 "$station/prods" | grep -- "_$slot\.jpg$" | head -1 || true)
if [ -n "$first" ]; then
    mkdir -p "$station/images"
    cp "$station/prods/$first" "$station/images/demo_$first"
    "$tesmar" import --group enhance --dir "$station" --centres 20 20 20 --spreads 40 40 40 ||
        echo "demo: the group was not enhanced (the line above says why); the demo goes on"
fi
echo "demo: station directory is $station; open the viewer with: $tesmar --dir $station"
