#!/bin/sh
# Regenerates the shipped level set: every picture assets/levels/level_NN.jpg from a freely
# licensed Debian wallpaper package, every level file assets/levels/level_NN.txt cut by the
# game's own generator and packed by its own packing (the authoring command), with a fixed seed
# per level, and the catalogue assets/settings/levels.json in play order. The licence texts go
# to assets/levels/licenses/. Sources, authors and licences: assets/CREDITS.md.
#
# Each picture: centre square of the source, scaled to 1024 x 1024 (Lanczos), baseline JPEG
# with 4:2:0 chroma, at the highest quality (90 downwards) that fits MAX_BYTES, so that the
# whole set stays small enough for the web build.
#
# Usage: tools/assets/make_level_set.sh   (as root, or with the packages installed; builds the
#        program first when build/fragmora is missing; FRAGMORA=path uses another build)
#        tools/assets/make_level_set.sh --levels-only [NAME...]   keeps the pictures and the
#        catalogue and remakes the level files alone (those named, else all; no package needed)
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT="$ROOT/assets/levels"
CATALOGUE="$ROOT/assets/settings/levels.json"
SIZE=1024
MAX_BYTES=150000
PACKAGES="plasma-workspace-wallpapers mate-backgrounds imagemagick libjpeg-turbo-progs"
KDE=/usr/share/wallpapers
MATE=/usr/share/backgrounds/mate
# ImageMagick's own binary: a wrapper of the same name may stand earlier on PATH.
CONVERT=/usr/bin/convert
IDENTIFY=/usr/bin/identify
# One thread keeps the resampling bit-identical from run to run.
MAGICK_THREAD_LIMIT=1
export MAGICK_THREAD_LIMIT
FRAGMORA=${FRAGMORA:-$ROOT/build/fragmora}
LEVELS_ONLY=0
if [ "${1:-}" = "--levels-only" ]; then
    LEVELS_ONLY=1
    shift
fi

. "$(dirname "$0")/install_packages.sh"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# make_picture NAME SOURCE: writes $OUT/NAME.jpg
make_picture() {
    name=$1
    src=$2
    [ -f "$src" ] || { echo "missing source picture: $src" >&2; exit 1; }
    dims=$("$IDENTIFY" -format '%w %h' "${src}[0]" 2>/dev/null)
    width=${dims% *}
    height=${dims#* }
    side=$width
    [ "$height" -lt "$side" ] && side=$height
    "$CONVERT" "${src}[0]" -alpha off -colorspace sRGB -depth 8 \
        -gravity center -crop "${side}x${side}+0+0" +repage \
        -filter Lanczos -resize "${SIZE}x${SIZE}!" ppm:"$WORK/square.ppm" 2>/dev/null
    q=90
    while :; do
        cjpeg -quality "$q" -sample 2x2,1x1,1x1 -baseline -optimize \
            -outfile "$WORK/out.jpg" "$WORK/square.ppm"
        bytes=$(wc -c <"$WORK/out.jpg")
        [ "$bytes" -le "$MAX_BYTES" ] && break
        q=$((q - 2))
        [ "$q" -ge 50 ] || { echo "$name: cannot fit $MAX_BYTES bytes" >&2; exit 1; }
    done
    mv "$WORK/out.jpg" "$OUT/$name.jpg.tmp"
    mv "$OUT/$name.jpg.tmp" "$OUT/$name.jpg"
    echo "$name.jpg  quality $q  $bytes bytes  from $src (${side}x${side} centre)"
}

# The camera's clear colour behind a picture: a dark shade of its average colour.
background_of() {
    "$CONVERT" "$1" -resize 1x1\! -format '%[fx:r] %[fx:g] %[fx:b]' info: |
        awk '{ printf "[%.2f, %.2f, %.2f, 1.0]", $1 * 0.22, $2 * 0.22, $3 * 0.22 }'
}

# make_level NAME SEED MAX_TILES MAX_SIZE SMALLEST_PERCENT: cuts and packs $OUT/NAME.txt. The
# program saves only a heap that starts the level inside every portrait phone screen, below the
# board; when none of its attempts does, the level is made again with the next seed (SEED + 1000,
# + 2000, ...), so the set stays the same from run to run.
make_level() {
    seed=$2
    tries=0
    while :; do
        "$FRAGMORA" --create --headless --size 270x480 --assets "$ROOT/assets" --data-dir "$WORK/data" \
            --picture "$OUT/$1.jpg" --save-level "$OUT/$1.txt.new" \
            --seed "$seed" --max-tiles "$3" --max-size "$4" --smallest-percent "$5" 2>"$WORK/log.txt" && break
        grep -q 'does not fit a phone screen' "$WORK/log.txt" || { cat "$WORK/log.txt" >&2; exit 1; }
        tries=$((tries + 1))
        [ "$tries" -lt 30 ] || { tail -n 1 "$WORK/log.txt" >&2; exit 1; }
        seed=$((seed + 1000))
    done
    mv "$OUT/$1.txt.new" "$OUT/$1.txt"
    echo "$1.txt  $(head -n 1 "$OUT/$1.txt") fragments, seed $seed  ($(grep -c '^Packing' "$WORK/log.txt") packings)"
}

# Pictures in play order: varied subjects, the first levels cut into fewer, larger fragments.
# name | source | seed | max fragments | max tiles per fragment | percent smallest merges
LEVELS="
level_01|$KDE/SafeLanding/contents/images/5120x2880.jpg|101|4|8|60
level_02|$KDE/Kokkini/contents/images/3840x2160.png|102|4|8|60
level_03|$MATE/nature/Garden.jpg|103|5|7|50
level_04|$KDE/Autumn/contents/images/2560x1600.jpg|104|5|7|50
level_05|$KDE/ColorfulCups/contents/images/2560x1600.jpg|105|6|6|50
level_06|$KDE/Canopee/contents/images/3840x2160.png|106|6|6|40
level_07|$KDE/Kite/contents/images/2560x1600.jpg|107|7|6|40
level_08|$MATE/nature/LadyBird.jpg|108|7|6|40
level_09|$KDE/Volna/contents/images/5120x2880.jpg|109|7|5|40
level_10|$MATE/nature/Storm.jpg|110|8|5|40
level_11|$KDE/PastelHills/contents/images/3200x2000.jpg|111|8|5|40
level_12|$MATE/nature/Dune.jpg|112|8|5|40
level_13|$KDE/FallenLeaf/contents/images/2560x1600.jpg|113|8|5|30
level_14|$KDE/Honeywave/contents/images/5120x2880.jpg|114|9|5|40
level_15|$MATE/nature/YellowFlower.jpg|115|9|5|40
level_16|$KDE/BytheWater/contents/images/2560x1600.jpg|116|9|5|40
level_17|$KDE/Shell/contents/images/5120x2880.jpg|117|9|5|30
level_18|$MATE/nature/RainDrops.jpg|118|9|5|40
level_19|$KDE/Cascade/contents/images/3840x2160.png|119|9|4|40
level_20|$KDE/Flow/contents/images/5120x2880.jpg|120|10|4|40
level_21|$MATE/nature/Aqua.jpg|121|10|4|40
level_22|$KDE/ColdRipple/contents/images/2560x1600.jpg|122|10|4|30
level_23|$KDE/MilkyWay/contents/images/5120x2880.png|123|10|4|40
level_24|$MATE/nature/GreenMeadow.jpg|124|11|4|40
"

if [ "$LEVELS_ONLY" = 1 ]; then
    [ -x "$FRAGMORA" ] || { echo "no program at $FRAGMORA: build it first" >&2; exit 1; }
    for line in $LEVELS; do
        IFS='|' read -r name src seed tiles size percent <<EOF_LINE
$line
EOF_LINE
        if [ $# -eq 0 ] || echo " $* " | grep -q " $name "; then
            make_level "$name" "$seed" "$tiles" "$size" "$percent"
        fi
    done
    exit 0
fi

install_packages
if [ ! -x "$FRAGMORA" ]; then
    cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$ROOT/build" --target fragmora --parallel "${FRAGMORA_JOBS:-4}"
fi
mkdir -p "$OUT/licenses"
cp /usr/share/common-licenses/GPL-2 "$OUT/licenses/GPL-2.txt"
cp /usr/share/common-licenses/LGPL-3 "$OUT/licenses/LGPL-3.txt"
# Debian's mate-backgrounds copyright file carries the full text of CC BY-SA 4.0.
awk '/^License: CC-BY-SA-4.0$/ { n++ } n == 2 && /^ Attribution-ShareAlike 4.0 International$/ { p = 1 }
     p && /^[^ ]/ { exit } p { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' \
    /usr/share/doc/mate-backgrounds/copyright >"$OUT/licenses/CC-BY-SA-4.0.txt"
[ -s "$OUT/licenses/CC-BY-SA-4.0.txt" ] || { echo "no CC BY-SA 4.0 text found" >&2; exit 1; }

rm -f "$OUT"/level_*.jpg "$OUT"/level_*.txt
entries=""
for line in $LEVELS; do
    IFS='|' read -r name src seed tiles size percent <<EOF_LINE
$line
EOF_LINE
    make_picture "$name" "$src"
    make_level "$name" "$seed" "$tiles" "$size" "$percent"
    entry="    { \"TextureFilename\": \"$name.jpg\", \"DataFilename\": \"$name.txt\", \"BackgroundColor\": $(background_of "$OUT/$name.jpg") }"
    entries="${entries:+$entries,
}$entry"
done
{
    printf '{\n  "TexturePathPrefix": "levels/",\n  "DataPathPrefix": "levels/",\n  "Levels": [\n'
    printf '%s\n' "$entries"
    printf '  ]\n}\n'
} >"$CATALOGUE.tmp"
mv "$CATALOGUE.tmp" "$CATALOGUE"
echo "$(echo "$LEVELS" | grep -c level_) levels, $(cat "$OUT"/level_*.jpg | wc -c) bytes of pictures"
