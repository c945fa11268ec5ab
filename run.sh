#!/usr/bin/env bash
# Builds what is missing (optimised) and starts the program from its program directory build/bin/.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTA_BENCH=ON >/dev/null
cmake --build build
exec build/bin/zenta "$@"
