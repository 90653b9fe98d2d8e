#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, reporting medians of
# repeated runs (the machine is shared and noisy).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUSGAME_TESTS=OFF -DBUSGAME_BENCH=ON -DBUSGAME_CLIENT=OFF
cmake --build build-bench -j "$(nproc)" --target benchmarks
exec build-bench/benchmarks --benchmark_repetitions=9 --benchmark_report_aggregates_only=true "$@"
