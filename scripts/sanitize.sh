#!/bin/sh
# Builds the engine, both programs and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer in a separate folder and runs the whole suite
# there. Any finding fails: in a test itself or in a tavu-cli it started.
#   BUILD_DIR   build folder (default build-asan)
#   JOBS        parallel jobs (default: all cores)
#   CTEST_ARGS  extra ctest arguments, e.g. "-R tst_textreader"
#   SUITES      a regular expression of test names (e.g. '^tst_(textreader|word.*)$';
#               fuzzseeds_<name> replays a fuzz target's seeds):
#               only those tests, and what they need, are built and run
set -e
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD_DIR="${BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"

# -O1 and line tables: what the sanitizers' reports need, at less build time.
if [ -n "$SUITES" ]; then
    # Test programs, and the fuzz targets' seed replays (fuzzseeds_<name>),
    # built through one target.
    TARGETS="$({ ls tests/tst_*.cpp | sed 's|tests/||; s|\.cpp$||'; ls fuzz/fuzz_*.cpp | sed 's|fuzz/fuzz_|fuzzseeds_|; s|\.cpp$||'; } \
        | grep -E "$SUITES" | tr '\n' ';')"
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DTAVU_SANITIZE=ON -DTAVU_BUILD_ONLY="tavu-cli;tavu_template;$TARGETS" >/dev/null
    cmake --build "$BUILD_DIR" -j"$JOBS" --target tavu_build_only
else
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DTAVU_SANITIZE=ON -DTAVU_BUILD_ONLY= >/dev/null
    cmake --build "$BUILD_DIR" -j"$JOBS"
fi

BUILD_ABS="$(cd "$BUILD_DIR" && pwd)"
LOG_DIR="$BUILD_ABS/sanitizer-logs"
rm -rf "$LOG_DIR"
mkdir -p "$LOG_DIR"

# Reports also go to files: a tavu-cli run by a test may end with a status
# the test accepts (bad input gives 1), so the files are what decides.
# abort_on_error turns a finding into a crash that no expected status hides.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$LOG_DIR/asan"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$LOG_DIR/ubsan"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

status=0
(cd "$BUILD_DIR" && ctest --output-on-failure -j"$JOBS" -R "${SUITES:-.}" $CTEST_ARGS) || status=$?

found=0
for log in "$LOG_DIR"/*; do
    [ -e "$log" ] || continue
    found=1
    echo "==== sanitizer report: $log"
    cat "$log"
done
if [ "$found" -ne 0 ]; then
    echo "sanitize: the sanitizers reported findings (see above)" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "sanitize: the test suite failed under the sanitizers" >&2
    exit "$status"
fi
echo "sanitize: no findings"
