#!/usr/bin/env bash
# Builds what is missing (optimised) and starts the program from its program directory build/bin/.
set -euo pipefail
cd "$(dirname "$0")"
# Object files compiled in another checkout of the tree are reused from the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# The benchmarks built here compare against srec_cat and Lua 5.4 in the same run.
bash scripts/deps.sh srecord lua5.4
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTA_BENCH=ON >/dev/null
cmake --build build
# With no options, start with the demonstration programmer of the sample device files.
[ $# -gt 0 ] || set -- /M1
exec build/bin/zenta "$@"
