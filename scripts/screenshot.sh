#!/usr/bin/env bash
# screenshot.sh OUT.png [seconds] [-- guest-screen arguments]
# Starts the real program in a 1024x768 window on a private Xvfb display and saves what it shows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1; shift
wait_seconds=${1:-3}; [ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
export GS_DATA_DIR=${GS_DATA_DIR:-$work/data}

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "${app:-}" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

DISPLAY=$display "$root/build/bin/guest-screen" --windowed 1024x768 "$@" >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 100); do grep -q 'first frame' "$work/app.log" && break; sleep 0.1; done
sleep "$wait_seconds"
DISPLAY=$display import -window root "$out"
echo "screenshot: $out"
