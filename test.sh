#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; fails when one fails.
#   ./test.sh --sanitize   then runs the suite again under the sanitizers (scripts/sanitize.sh)
#   ./test.sh --fuzz       then runs each fuzz target for a minute (scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ "${1:-}" = "--sanitize" ]; then
  scripts/sanitize.sh
elif [ "${1:-}" = "--fuzz" ]; then
  scripts/fuzz.sh
elif [ -n "${1:-}" ]; then
  echo "test.sh: unknown option \"$1\" (known: --sanitize, --fuzz)" >&2
  exit 2
fi
