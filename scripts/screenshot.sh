#!/usr/bin/env bash
# Shows the windows with sample content on a virtual X server and saves them as PNG files
# under build/screenshots (or the folder given), for looking at what a user would see.
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-build/screenshots}"
scripts/setup.sh >/dev/null
cmake --build build --target tormix-screenshots
mkdir -p "$out"
# No window manager runs on the virtual server: the windows show without frames.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bin/tormix-screenshots "$out"
# Printed pages come as PDF files; each page becomes a PNG beside them.
for pdf in "$out"/*.pdf; do
  [ -e "$pdf" ] && pdftoppm -r 100 -png "$pdf" "${pdf%.pdf}"
done
