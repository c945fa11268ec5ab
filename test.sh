#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all
# on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
# Object files compiled in another checkout of the tree are reused from the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
bash scripts/deps.sh xvfb xauth srecord fonts-dejavu-core locales poppler-utils
# A locale with a decimal comma: numbers in the program must not follow the desktop's locale.
bash scripts/locale.sh de_DE.UTF-8
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTA_TESTS=ON -DZENTA_SANITIZE=ON >/dev/null
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-test
ctest --output-on-failure -j "$(nproc)" "$@"
