#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for a while on a copy of its seed corpus.
#   fuzz/run.sh [seconds per target, default 60] [target name...]
#   fuzz/run.sh --merge [target name...]
# Environment: FUZZ_JOBS (parallel fuzzing processes per target, default 1), FUZZ_BUILD_JOBS
# (default 3). New inputs collect in build-fuzz/corpus/<target>; crashes in build-fuzz/findings/.
# --merge adds to fuzz/corpus/<target> those inputs of build-fuzz/corpus/<target> that reach
# code its seeds do not (libFuzzer's -merge=1), so that CI replays them; commit what it adds.
set -euo pipefail
cd "$(dirname "$0")/.."
merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
  seconds=0
else
  seconds="${1:-60}"
  shift || true
fi
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# clang with its fuzzing and sanitizer runtimes, beside what every build needs.
bash scripts/deps.sh clang libclang-rt-14-dev
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZENTA_FUZZ=ON -DZENTA_TESTS=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/targets/*Fuzz.cpp; do
    name=$(basename "$src" Fuzz.cpp)
    targets+=("$name")
  done
fi
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-3}" --target "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
root="$PWD"
mkdir -p build-fuzz/findings build-fuzz/logs

if [ "$merge" -eq 1 ]; then
  for name in "${targets[@]}"; do
    found="build-fuzz/corpus/$name"
    if [ ! -d "$found" ] || [ -z "$(ls -A "$found")" ]; then
      echo "== $name: nothing found to merge"
      continue
    fi
    mkdir -p "fuzz/corpus/$name"
    before=$(find "fuzz/corpus/$name" -type f | wc -l)
    # Only inputs that add coverage to what the seeds reach are copied in.
    (cd build-fuzz/bin && ./fuzz_"$name" -merge=1 -timeout=10 -rss_limit_mb=2048 \
       "$root/fuzz/corpus/$name" "$root/$found") >"build-fuzz/logs/$name.merge.log" 2>&1 \
      || { echo "== $name: merge stopped (see build-fuzz/logs/$name.merge.log)"; continue; }
    after=$(find "fuzz/corpus/$name" -type f | wc -l)
    echo "== $name: $((after - before)) inputs merged into fuzz/corpus/$name"
  done
  exit 0
fi

parallel=()
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then
  parallel=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS")
fi
for name in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$name"
  echo "== $name: ${seconds}s"
  # The seeds are read; new inputs go into the working corpus only. The program directory is
  # the current one, as the program has it.
  (cd build-fuzz/bin && ./fuzz_"$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len=65536 "${parallel[@]}" -print_final_stats=1 -artifact_prefix="$root/build-fuzz/findings/$name-" \
     "$root/build-fuzz/corpus/$name" "$root/fuzz/corpus/$name") >"build-fuzz/logs/$name.log" 2>&1 \
    || echo "== $name: stopped with a finding (see build-fuzz/findings and build-fuzz/logs/$name.log)"
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^SUMMARY|ERROR:|broken promise" \
    "build-fuzz/logs/$name.log" || true
done
