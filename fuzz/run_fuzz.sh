#!/usr/bin/env bash
# Builds the pool file fuzzer with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it over a copy of the seed corpus.
# Usage: fuzz/run_fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build_dir=$1
run_seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# The library gets coverage counters too, so the fuzzer sees into the loader.
CC=clang CXX=clang++ CFLAGS=-fsanitize=fuzzer-no-link CXXFLAGS=-fsanitize=fuzzer-no-link cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTIDEMARL_FUZZ=ON -DTIDEMARL_SANITIZE=ON -DTIDEMARL_GUI=OFF >/dev/null
cmake --build "$build_dir" --target pool_file_fuzz -j2

# The fuzzer adds what it finds to its corpus; the committed seeds stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/fuzz/corpus/* "$work"/
# Crash files land in the build directory, where CI can pick them up.
cd "$build_dir"
./pool_file_fuzz -max_total_time="$run_seconds" -max_len=2000000 -rss_limit_mb=4096 -print_final_stats=1 "$work"
