#!/bin/sh
# Builds Veltrax 3D and runs every test: the core suite, the widget tests
# (offscreen) and the command-line checks.
set -e
cd "$(dirname "$0")/.."
scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)"
