#!/bin/sh
# Regenerates the level pictures assets/levels/level_NN.jpg from freely licensed
# Debian wallpaper packages (sources and licences: assets/CREDITS.md).
# Each picture: centre square of the source, scaled to 1024 x 1024, baseline JPEG
# with 4:2:0 chroma, at the highest quality (92 downwards) that fits MAX_BYTES.
# The game never runs this; it is the recipe for whoever changes the pictures.
# Usage: tools/assets/make_pictures.sh   (as root, or with the packages installed)
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT="$ROOT/assets/levels"
SIZE=1024
MAX_BYTES=256000
PACKAGES="plasma-workspace-wallpapers mate-backgrounds imagemagick libjpeg-turbo-progs"
KDE=/usr/share/wallpapers
MATE=/usr/share/backgrounds/mate
# ImageMagick's own binary: a wrapper of the same name may stand earlier on PATH.
CONVERT=/usr/bin/convert
IDENTIFY=/usr/bin/identify
# One thread keeps the resampling bit-identical from run to run.
MAGICK_THREAD_LIMIT=1
export MAGICK_THREAD_LIMIT

. "$(dirname "$0")/install_packages.sh"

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
    tmp=$(mktemp -d)
    "$CONVERT" "${src}[0]" -alpha off -colorspace sRGB -depth 8 \
        -gravity center -crop "${side}x${side}+0+0" +repage \
        -filter Lanczos -resize "${SIZE}x${SIZE}!" ppm:"$tmp/square.ppm" 2>/dev/null
    q=92
    while :; do
        cjpeg -quality "$q" -sample 2x2,1x1,1x1 -baseline -optimize \
            -outfile "$tmp/out.jpg" "$tmp/square.ppm"
        bytes=$(wc -c <"$tmp/out.jpg")
        [ "$bytes" -le "$MAX_BYTES" ] && break
        q=$((q - 2))
        [ "$q" -ge 50 ] || { echo "$name: cannot fit $MAX_BYTES bytes" >&2; exit 1; }
    done
    mv "$tmp/out.jpg" "$OUT/$name.jpg.tmp"
    sync "$OUT/$name.jpg.tmp" 2>/dev/null || sync
    mv "$OUT/$name.jpg.tmp" "$OUT/$name.jpg"
    rm -rf "$tmp"
    echo "$name.jpg  quality $q  $bytes bytes  from $src (${side}x${side} centre)"
}

install_packages
mkdir -p "$OUT"
make_picture level_01 "$KDE/SafeLanding/contents/images/5120x2880.jpg"
make_picture level_02 "$KDE/EveningGlow/contents/images/2560x1600.jpg"
make_picture level_03 "$MATE/nature/Garden.jpg"
make_picture level_04 "$KDE/Autumn/contents/images/2560x1600.jpg"
make_picture level_05 "$KDE/ColorfulCups/contents/images/2560x1600.jpg"
make_picture level_06 "$MATE/abstract/Elephants_3840x2160.jpg"
