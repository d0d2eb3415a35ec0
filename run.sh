#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the simulated bench.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec build/bin/tormix-cli bench "$@"
