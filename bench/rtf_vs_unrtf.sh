#!/usr/bin/env bash
# Times rtf2text against unrtf --text on the two generated documents of the reader
# benchmark (text-heavy and picture-heavy), the runs of both programs interleaved so
# that a busy machine slows both alike, and prints the medians and their ratios.
#
#   bench/rtf_vs_unrtf.sh [BUILD_DIR]      (default: build; needs rtf2text and rtf_generate)
#   RUNS=11 SIZE_MB=20 bench/rtf_vs_unrtf.sh build-rtf
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
build=$(cd "$build" && pwd)
runs=${RUNS:-11}
size=${SIZE_MB:-20}
rtf2text=$build/bin/rtf2text
generate=$build/bin/rtf_generate

for program in "$rtf2text" "$generate"; do
    [ -x "$program" ] || { echo "missing $program: build the targets rtf2text and rtf_generate" >&2; exit 1; }
done
command -v unrtf >/dev/null || { echo "unrtf is not installed (Debian package unrtf)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scratch"
# unrtf writes the pictures it finds into the current folder.
cd "$work/scratch"

"$generate" text "$size" "$work/text.rtf"
"$generate" picture "$size" "$work/picture.rtf"

# Microseconds of one run of a program on a file; the text goes to /dev/null.
time_one() {
    local start end
    start=${EPOCHREALTIME/./}
    if [ "$1" = rtf2text ]; then
        "$rtf2text" "$2" >/dev/null
    else
        unrtf --text "$2" >/dev/null
    fi
    end=${EPOCHREALTIME/./}
    rm -f "$work"/scratch/*
    echo $((end - start))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

declare -A times
for doc in text picture; do
    for tool in rtf2text unrtf; do
        times[$doc.$tool]=""
    done
done

# One warm-up run each, then interleaved runs.
for doc in text picture; do
    time_one rtf2text "$work/$doc.rtf" >/dev/null
    time_one unrtf "$work/$doc.rtf" >/dev/null
done
for ((i = 1; i <= runs; i++)); do
    for doc in text picture; do
        for tool in rtf2text unrtf; do
            times[$doc.$tool]+="$(time_one "$tool" "$work/$doc.rtf") "
        done
    done
done

printf '%-9s %9s %16s %16s %14s %10s\n' document size "rtf2text median" "unrtf median" "rtf2text MB/s" "unrtf/ours"
for doc in text picture; do
    bytes=$(stat -c %s "$work/$doc.rtf")
    ours=$(tr ' ' '\n' <<<"${times[$doc.rtf2text]}" | grep . | median)
    theirs=$(tr ' ' '\n' <<<"${times[$doc.unrtf]}" | grep . | median)
    awk -v d="$doc" -v b="$bytes" -v o="$ours" -v t="$theirs" 'BEGIN {
        printf "%-9s %6.1f MB %14.1f ms %14.1f ms %14.0f %9.1fx\n", d, b / 1048576, o / 1000, t / 1000,
               (b / 1048576) / (o / 1e6), t / o }'
done
echo "($runs interleaved runs each after one warm-up; wall-clock times of whole program runs)"
