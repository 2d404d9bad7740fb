#!/usr/bin/env bash
# Builds the shell and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTALVEX_GTK=ON
cmake --build build -j"$(nproc)" --target talvex-desktop
exec build/src/main/talvex-desktop "$@"
