#!/usr/bin/env bash
# gallery.sh [OUT_DIR]
# Draws every state of the screen in each preset and theme with `guest-screen --render-context` into
# OUT_DIR (default docs/gallery) as {state}-{preset}-{theme}.png. The states are the lunch shift of
# pos-sim (its contexts and pictures exported to files), the long order of the test data, and the
# staff views opened over the idle screen. GS_GALLERY_PICTURES ("long-order-basic-dark …") draws only
# the pictures named; GS_RENDERER=opengl draws them with OpenGL (on the display given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/gallery}
size=${GS_GALLERY_SIZE:-640x480}
bin=$root/build/bin
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GS_DATA_DIR=$work/data
# OpenGL draws in a window on the display (Qt's off-screen platform offers Qt Quick no OpenGL).
[ "${GS_RENDERER:-}" != opengl ] || export QT_QPA_PLATFORM=xcb

"$bin/pos-sim" --export-contexts "$work/lunch" --scenario lunch-shift >/dev/null
context() { ls "$work/lunch/"[0-9][0-9]-"$1".json; }
# The guest's bar shows its promotions first once the order has no recommendations.
python3 - "$(context client-identified)" "$work/promotions.json" <<'EOF'
import json, sys
context = json.load(open(sys.argv[1], encoding="utf-8"))
context["order"]["loyalty"]["recommendations"] = []
json.dump(context, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
EOF

# state  context  [staff view]
states=(
  "idle $(context idle)"
  "empty-order $(context order-opened)"
  "long-order $root/tests/data/contexts/order_200_lines.json"
  "anonymous-guest $(context line-mors)"
  "identified-guest $(context client-identified)"
  "promotions $work/promotions.json"
  "payment $(context payment)"
  "thank-you $(context order-closed)"
  "pairing $(context idle) pairing"
  "pin $(context idle) pin"
  "status $(context idle) status"
  "debug $(context idle) debug"
)
# The status dialog names the terminal and the restaurant the screen is paired with.
pairing='{"connection":{"terminal_id":"pos-1","component_name":"iiko-front-plugin"},"terminal_info":{"terminal":{"id":"1","name":"Касса 1"},"terminal_group":{"id":"hall","name":"Зал"},"restaurant":{"name":"Тёплый очаг","company_name":"ООО «Очаг»","address":"Невский проспект, 1"}}}'
for preset in basic classic modern; do
  for theme in light dark; do
    for entry in "${states[@]}"; do
      read -r state file open <<<"$entry"
      name=$state-$preset-$theme
      [ -z "${GS_GALLERY_PICTURES:-}" ] || [[ " $GS_GALLERY_PICTURES " == *" $name "* ]] || continue
      "$bin/guest-screen" --render-context "$file" --preset "$preset" --theme "$theme" --size "$size" \
        --pictures "$work/lunch/pictures" ${open:+--open "$open"} --out "$out/$name.png" ${open:+-- "$pairing"} >"$work/render.log" 2>&1 ||
        { cat "$work/render.log" >&2; echo "gallery: $state in $preset $theme failed" >&2; exit 1; }
    done
  done
done
renderer=$(grep -o 'drawn by [a-z]*' "$work/render.log" 2>/dev/null || true)
echo "gallery: $(ls "$out"/*.png | wc -l) pictures in $out ($(du -sh "$out" | cut -f1))${renderer:+, $renderer}"
