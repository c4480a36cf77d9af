#!/usr/bin/env bash
# The demo: the guest screen in a window on this display, or, without a display, a screenshot
# taken on a private one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo=$root/build/demo
mkdir -p "$demo"
export GS_DATA_DIR=$demo/data

if [ -z "${DISPLAY:-}" ]; then
  "$root/scripts/screenshot.sh" "$demo/screenshot.png" 3
  echo "No display here: the guest screen ran on a private one; see $demo/screenshot.png"
  exit 0
fi
exec "$root/build/bin/guest-screen" --windowed "${GS_DEMO_SIZE:-1024x768}"
