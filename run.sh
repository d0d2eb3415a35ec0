#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program on the simulated bench.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# Without a display the program says so in one line and how to run it instead.
exec build/bin/tormix "$@"
