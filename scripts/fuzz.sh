#!/bin/bash
# Fuzzes the program's readers of outside data: installs clang and its fuzzer runtime when
# missing, builds the libFuzzer targets of fuzz/ into ./build-fuzz (or $FUZZ_BUILD_DIR), and
# runs each target for SECONDS (default 600), two at a time, at the lowest priority.
#
#   scripts/fuzz.sh [SECONDS] [CORPUS_DIR] [TARGET...]
#
# The corpus, the crashing or slow inputs ("artifacts") and the logs stay outside the
# repository, in CORPUS_DIR (default ~/.cache/pellisto-fuzz); later runs go on from it.
# Seeds: the sample files of PELLISTO_TESTDATA_DIR (default ../shared/testdata), the
# program's own data files and fuzz/seeds/. Exits non-zero when a target found something.
set -eu
cd "$(dirname "$0")/.."
here="$(pwd)"
seconds="${1:-600}"
corpus="${2:-${XDG_CACHE_HOME:-$HOME/.cache}/pellisto-fuzz}"
shift $(($# < 2 ? $# : 2))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_rtfreader fuzz_plaintext fuzz_internetshortcut fuzz_drivemapping fuzz_commandline
             fuzz_keystrokes)
fi
testdata="${PELLISTO_TESTDATA_DIR:-$here/../shared/testdata}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"

# The normal build needs neither; CI does not fuzz.
missing=""
for p in clang libclang-rt-14-dev; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
scripts/install-deps.sh

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELLISTO_FUZZ=ON -DPELLISTO_BUILD_TESTS=OFF -DPELLISTO_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target pellisto_fuzzers

# Seeds per target, gathered into the corpus folder; libFuzzer reads them as a second,
# read-only corpus.
seeds() {
    local name="$1" dir="$corpus/seeds/$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    case "$name" in
    fuzz_rtfreader)
        cp "$here"/data/*.rtf "$dir"/
        if [ -d "$testdata/rtf" ]; then cp "$testdata"/rtf/*.rtf "$dir"/; fi ;;
    fuzz_plaintext | fuzz_internetshortcut)
        cp "$here"/data/help.htm "$dir"/
        if [ -d "$testdata/url" ]; then cp "$testdata"/url/*.url "$dir"/; fi ;;
    *)
        cp "$here"/fuzz/seeds/"${name#fuzz_}"/* "$dir"/ ;;
    esac
    [ -n "$(ls -A "$dir")" ] || { echo "no seeds for $name" >&2; exit 1; }
}

run() {
    local name="$1"
    local dict="$here/fuzz/${name#fuzz_}.dict"
    # Large sample files would only slow the RTF reader's target down: what they hold
    # shows in their first 16 KB as well.
    local maxlen=""
    [ "$name" != fuzz_rtfreader ] || maxlen="-max_len=16384"
    mkdir -p "$corpus/$name" "$corpus/artifacts" "$corpus/logs"
    # At the lowest priority on a busy machine a run can wait for the processor for many
    # seconds, so the limits per input are generous; a slow input is then tried again alone.
    UBSAN_OPTIONS="print_stacktrace=1" \
        nice -n 19 "$build/bin/$name" "$corpus/$name" "$corpus/seeds/$name" \
        -dict="$dict" $maxlen -max_total_time="$seconds" -timeout=120 -report_slow_units=60 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$corpus/artifacts/$name-" \
        >"$corpus/logs/$name.log" 2>&1 || true
}

for name in "${targets[@]}"; do seeds "$name"; done

# Two at a time: the machine is shared.
running=0
for name in "${targets[@]}"; do
    if [ "$running" -ge 2 ]; then
        wait -n
        running=$((running - 1))
    fi
    echo "fuzzing $name for $seconds s"
    run "$name" &
    running=$((running + 1))
done
wait

found=0
printf '%-24s %10s %12s %8s %s\n' target exec/s runs seconds findings
for name in "${targets[@]}"; do
    log="$corpus/logs/$name.log"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    took="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)"
    findings="$(grep -c '^artifact_prefix=\|Test unit written to' "$log" || true)"
    printf '%-24s %10s %12s %8s %s\n' "$name" "${rate:-?}" "${runs:-?}" "${took:-?}" "$findings"
    [ "$findings" = 0 ] || { found=1; grep -h 'Test unit written to' "$log" | sed 's/^/    /'; }
done
for name in "${targets[@]}"; do
    for artifact in "$corpus/artifacts/$name"-timeout-* "$corpus/artifacts/$name"-slow-unit-*; do
        [ -e "$artifact" ] || continue
        if "$build/bin/$name" -timeout=10 "$artifact" >/dev/null 2>&1; then
            echo "$artifact: under 10 s when run alone (the run was starved of processor time)"
        else
            echo "$artifact: still over 10 s when run alone"
        fi
    done
done
exit "$found"
