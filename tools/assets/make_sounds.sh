#!/bin/sh
# Regenerates the game's sounds and music, assets/sounds/*.ogg, from nothing but SoX's synthesiser
# (credits: assets/CREDITS.md). Effects are mono 44.1 kHz Ogg Vorbis; the music loop is mono
# 22.05 kHz, quiet, and crossfaded into itself so that it loops without a seam.
# SoX runs in repeatable mode (-R), so a run gives the same files again.
# The game never runs this; it is the recipe for whoever changes the sounds.
# Usage: tools/assets/make_sounds.sh   (as root, or with the packages installed)
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT="$ROOT/assets/sounds"
PACKAGES="sox libsox-fmt-base"
RATE=44100
MUSIC_RATE=22050

. "$(dirname "$0")/install_packages.sh"

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# tone FILE SECONDS SYNTH-ARGS... : one mono voice at the effects' rate.
tone() {
    file=$1
    shift
    sox -R -n -r "$RATE" -c 1 -b 16 "$TMP/$file" synth "$@"
}

# encode NAME WAV QUALITY PEAK_DB: normalises to the peak (dBFS) and writes $OUT/NAME.ogg atomically.
encode() {
    name=$1
    wav=$2
    quality=$3
    peak=$4
    sox -R "$wav" -C "$quality" -t ogg "$OUT/$name.ogg.tmp" gain -n "$peak"
    sync "$OUT/$name.ogg.tmp" 2>/dev/null || sync
    mv "$OUT/$name.ogg.tmp" "$OUT/$name.ogg"
    echo "$name.ogg  $(soxi -D "$OUT/$name.ogg") s  $(wc -c <"$OUT/$name.ogg") bytes"
}

# A soft high click: a falling blip over a breath of filtered noise.
make_pick_up() {
    tone blip.wav 0.07 sine 1500-900 fade p 0.002 0.07 0.065
    tone air.wav 0.03 pinknoise fade p 0.001 0.03 0.028 highpass 2500
    sox -R -m -v 1 "$TMP/blip.wav" -v 0.35 "$TMP/air.wav" "$TMP/pick_up.wav"
    encode pick_up "$TMP/pick_up.wav" 4 -4
}

# A wooden knock: a short plucked note with its octave, darkened.
# knock NAME NOTE SECONDS LOWPASS PEAK
knock() {
    tone "$1-a.wav" "$3" pluck "$2" fade p 0.001 "$3" "$3"
    tone "$1-b.wav" "$3" pluck "$2" pitch 1200 fade p 0.001 "$3" "$3"
    sox -R -m -v 1 "$TMP/$1-a.wav" -v 0.3 "$TMP/$1-b.wav" "$TMP/$1.wav" lowpass "$4"
    encode "$1" "$TMP/$1.wav" 4 "$5"
}

# Put down on the board: bright knocks of a pentatonic chord.
make_place_on() {
    knock place_on_1 C5 0.22 4000 -3
    knock place_on_2 D5 0.22 4000 -3
    knock place_on_3 E5 0.22 4000 -3
}

# Put down beside the board: lower, muffled knocks.
make_place_beside() {
    knock place_beside_1 G3 0.18 1400 -6
    knock place_beside_2 A3 0.18 1400 -6
    knock place_beside_3 C4 0.18 1400 -6
}

# Sent back: a soft falling two-note "uh-oh". A send-back plays two clips of the set at once, so
# the two sit a third apart and sound as one.
# wrong NAME FROM TO
wrong() {
    tone "$1-1.wav" 0.09 triangle "$2" fade p 0.003 0.09 0.03
    tone "$1-2.wav" 0.16 triangle "$3" fade p 0.003 0.16 0.14
    sox -R "$TMP/$1-1.wav" "$TMP/$1-2.wav" "$TMP/$1.wav" lowpass 1800
    encode "$1" "$TMP/$1.wav" 4 -5
}
make_wrong() {
    wrong wrong_1 E4 C4
    wrong wrong_2 G4 E4
}

# Dragging across new board cells: tiny ticks.
# tick NAME FREQUENCY
tick() {
    tone "$1.wav" 0.035 sine "$2" fade p 0.001 0.035 0.033
    encode "$1" "$TMP/$1.wav" 3 -12
}
make_drag_on() {
    tick drag_on_1 1760
    tick drag_on_2 1976
    tick drag_on_3 2217
}

# Dragging beside the board: breathy brushes.
# brush NAME LOWPASS
brush() {
    tone "$1.wav" 0.045 pinknoise fade p 0.005 0.045 0.035 bandpass "$2" 1.5q
    encode "$1" "$TMP/$1.wav" 3 -15
}
make_drag_beside() {
    brush drag_beside_1 1800
    brush drag_beside_2 2200
    brush drag_beside_3 2600
}

# A menu click: a shorter, drier pick-up.
make_menu_click() {
    tone menu_click.wav 0.04 sine 1200-1000 fade p 0.001 0.04 0.038
    encode menu_click "$TMP/menu_click.wav" 3 -6
}

# The win jingle: a plucked C major arpeggio rising to a held chord, with a little room.
make_win() {
    i=0
    set --
    for note in C5 E5 G5 C6; do
        delay=$(awk "BEGIN { print $i * 0.11 }")
        tone "win-$i.wav" 1.2 pluck "$note" fade p 0.001 1.2 0.9 pad "$delay"
        set -- "$@" -v 0.6 "$TMP/win-$i.wav"
        i=$((i + 1))
    done
    tone win-chord-a.wav 1.2 sine C4 fade h 0.25 1.2 0.8 pad 0.33
    tone win-chord-b.wav 1.2 sine G4 fade h 0.25 1.2 0.8 pad 0.33
    sox -R -m "$@" -v 0.25 "$TMP/win-chord-a.wav" -v 0.2 "$TMP/win-chord-b.wav" "$TMP/win.wav" \
        lowpass 6000 pad 0 0.4 reverb 40 50 60 fade h 0 1.93 0.6
    encode win "$TMP/win.wav" 4 -2
}

# The music: four soft chords of four seconds (Am F C G), each a pad with a slow plucked arpeggio.
# chord INDEX ROOT THIRD FIFTH BASS
chord() {
    index=$1 root=$2 third=$3 fifth=$4 bass=$5
    sox -R -n -r "$MUSIC_RATE" -c 4 -b 16 "$TMP/voices-$index.wav" \
        synth 5 sine "$root" sine "$third" sine "$fifth" sine "$bass"
    sox -R "$TMP/voices-$index.wav" "$TMP/pad-$index.wav" \
        remix 1v0.25,2v0.2,3v0.2,4v0.3 tremolo 0.25 25 fade h 1 5 1
    j=0
    set --
    for note in "$bass" "$root" "$fifth" "$third"; do
        sox -R -n -r "$MUSIC_RATE" -c 1 -b 16 "$TMP/arp-$index-$j.wav" synth 1.5 pluck "$note" pitch 1200 \
            fade p 0.002 1.5 1.2 pad "$j"
        set -- "$@" -v 0.12 "$TMP/arp-$index-$j.wav"
        j=$((j + 1))
    done
    sox -R -m -v 1 "$TMP/pad-$index.wav" "$@" "$TMP/chord-$index.wav" pad "$((index * 4))"
}
make_music() {
    chord 0 A3 C4 E4 A2
    chord 1 F3 A3 C4 F2
    chord 2 C4 E4 G4 C3
    chord 3 G3 B3 D4 G2
    sox -R -m "$TMP/chord-0.wav" "$TMP/chord-1.wav" "$TMP/chord-2.wav" "$TMP/chord-3.wav" "$TMP/song.wav" \
        lowpass 3000 reverb 30 50 70
    # The last chord's tail, laid over the first chord's fade-in, closes the loop.
    sox -R "$TMP/song.wav" "$TMP/tail.wav" trim 16
    sox -R "$TMP/song.wav" "$TMP/body.wav" trim 0 16
    sox -R -m "$TMP/body.wav" "$TMP/tail.wav" "$TMP/music_loop.wav"
    encode music_loop "$TMP/music_loop.wav" 2 -9
}

install_packages
mkdir -p "$OUT"
make_pick_up
make_place_on
make_place_beside
make_wrong
make_drag_on
make_drag_beside
make_menu_click
make_win
make_music
