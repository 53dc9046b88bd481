#!/bin/sh
# Configures and builds the release tree in build/ (the application, the
# command-line renderer, the tests, the benchmarks and the installation tree).
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
