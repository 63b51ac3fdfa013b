#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time. Inputs
# that crashed are kept; turn each into a case of tests/tst_fuzzregressions.
#   FUZZ_SECONDS  seconds per target (default 60)
#   FUZZ_TARGETS  targets to run (default: all), e.g. "textreader extractzip"
#   FUZZ_JOBS     targets run at once (default: number of cores, at most 5)
#   BUILD_DIR     build folder (default build-fuzz)
# Exits 1 when any target crashed.
set -e
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD_DIR="${BUILD_DIR:-build-fuzz}"
FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
FUZZ_TARGETS="${FUZZ_TARGETS:-textreader mdspanparser markdownline markdownfile extractzip projectfile rawhtml wordpackage}"
FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}"
[ "$FUZZ_JOBS" -gt 5 ] && FUZZ_JOBS=5

for tool in clang clang++; do
    command -v "$tool" >/dev/null || { echo "fuzz: $tool is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }
done

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DTAVU_SANITIZE=ON -DTAVU_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD_DIR" --target tavu_fuzzers -j"$(nproc)"

BUILD_ABS="$(cd "$BUILD_DIR" && pwd)"
CORPUS="$BUILD_ABS/fuzz-corpus"
CRASHES="$BUILD_ABS/fuzz-crashes"
LOGS="$BUILD_ABS/fuzz-logs"
mkdir -p "$CORPUS" "$CRASHES" "$LOGS"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

run_target() {
    name="$1"
    mkdir -p "$CORPUS/$name" "$CRASHES/$name"
    # The new corpus comes first: libFuzzer writes what it finds there and
    # only reads the seeds beside it.
    "$BUILD_ABS/fuzz/fuzz_$name" -max_total_time="$FUZZ_SECONDS" -timeout=60 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$CRASHES/$name/" \
        "$CORPUS/$name" "$ROOT/fuzz/corpus/$name" >"$LOGS/$name.log" 2>&1
}

running=0
for name in $FUZZ_TARGETS; do
    echo "fuzz: running $name for $FUZZ_SECONDS s"
    run_target "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$FUZZ_JOBS" ]; then
        wait
        running=0
    fi
done
wait

status=0
for name in $FUZZ_TARGETS; do
    log="$LOGS/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    secs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    # crash-, leak-, timeout- and oom- inputs fail; slow-unit- ones are noted.
    found=$(find "$CRASHES/$name" -type f ! -name 'slow-unit-*' | wc -l)
    slow=$(find "$CRASHES/$name" -type f -name 'slow-unit-*' | wc -l)
    if [ "$found" -gt 0 ]; then
        status=1
        echo "fuzz: $name: $found failing input(s) kept in $CRASHES/$name; report in $log"
        grep -m 5 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|fuzz check failed|SUMMARY' "$log" || true
    else
        echo "fuzz: $name: ${runs:-?} runs (${secs:-?}/s), no crash"
    fi
    if [ "$slow" -gt 0 ]; then
        echo "fuzz: $name: $slow slow input(s) kept in $CRASHES/$name"
    fi
done
exit "$status"
