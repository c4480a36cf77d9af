#!/usr/bin/env bash
# demo.sh [--once]
# The demo with one command: a private RabbitMQ, pos-sim (the simulated back end and POS plug-in)
# and the guest screen paired with it through the launch payload.
# - On a display: the screen in a window while pos-sim plays the lunch shift in a loop; pos-sim's
#   console reads this terminal ("help" lists its commands). Closing the window or Ctrl-C ends it.
# - Without a display, or with --once (or GS_DEMO_ONCE=1): the screen runs on a private Xvfb
#   display, the lunch shift plays once, a screenshot of each stage goes to build/demo/stages/.
# Whatever it started is stopped when it ends. GS_DEMO_DIR moves build/demo, GS_BIN_DIR build/bin;
# GS_DEMO_PIN sets the staff PIN of the status dialog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${GS_BIN_DIR:-$root/build/bin}
demo=${GS_DEMO_DIR:-$root/build/demo}
once=${GS_DEMO_ONCE:-0}
[ "${1:-}" = "--once" ] && once=1
[ -z "${DISPLAY:-}" ] && once=1
# Played once, nobody is there to answer a keyring's unlock prompt: the screen keeps its
# credentials in a private, unlocked one.
if [ "$once" = 1 ] && [ "${GS_IN_KEYRING_SESSION:-}" != 1 ]; then
  exec "$root/scripts/with-keyring.sh" "$0" "$@"
fi

mkdir -p "$demo"
run=$demo/run
rm -rf "$run" && mkdir -p "$run" && chmod 700 "$run"
pids=()
broker_started=0

cleanup() {
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$broker_started" = 1 ]; then "$root/scripts/rabbitmq.sh" stop "$demo/broker" || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# wait_for FILE PATTERN SECONDS: until a line of FILE matches (grep -E), or fail.
wait_for() {
  for _ in $(seq $(($3 * 10))); do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "demo: gave up waiting for \"$2\" in $1" >&2
  return 1
}

echo "demo: starting RabbitMQ"
broker_started=1
"$root/scripts/rabbitmq.sh" start "$demo/broker"
amqp_port=$(cat "$demo/broker/port")
echo "demo: broker on port $amqp_port"

# The component account's password for this run only, known to pos-sim and the screen.
password=$(python3 -c 'import secrets; print(secrets.token_urlsafe(18)[:18])')
export POS_SIM_AUTH_PASSWORD=$password
# The staff PIN of the status dialog: GS_DEMO_PIN, else a random one nobody sees.
[ -n "${GS_DEMO_PIN:-}" ] && export POS_SIM_SETTINGS_PIN=$GS_DEMO_PIN

pos_sim_args=(--amqp-port "$amqp_port" --info-file "$run/pos-sim.json" --scenario lunch-shift)
if [ "$once" = 1 ]; then
  # The script drives the scenario step by step through pos-sim's console.
  mkfifo "$run/console"
  exec 3<>"$run/console"
  "$bin/pos-sim" "${pos_sim_args[@]}" --step <"$run/console" >"$run/pos-sim.out" 2>"$run/pos-sim.log" &
else
  "$bin/pos-sim" "${pos_sim_args[@]}" --loop 0<&0 2>"$run/pos-sim.log" &
fi
pids+=($!)
echo "demo: started pos-sim[$!]"
for _ in $(seq 300); do [ -s "$run/pos-sim.json" ] && break; sleep 0.1; done
[ -s "$run/pos-sim.json" ] || { echo "demo: pos-sim did not start; see $run/pos-sim.log" >&2; exit 1; }
info() { python3 -c 'import json,sys; v=json.load(open(sys.argv[1]))[sys.argv[2]]; print(v if isinstance(v,str) else json.dumps(v, ensure_ascii=False))' "$run/pos-sim.json" "$1"; }
base_url=$(info base_url)
payload=$(info launch_payload)

# The screen's deployment settings, readable by this account only.
(umask 077 && python3 -c 'import json,sys; print(json.dumps({"auth_base_url":sys.argv[1],"terminals_base_url":sys.argv[1],"payloads_base_url":sys.argv[1],"auth_password":sys.argv[2]}))' \
  "$base_url" "$password" >"$run/settings.json")
export GS_DATA_DIR=$run/data

if [ "$once" = 0 ]; then
  "$bin/guest-screen" --config "$run/settings.json" --windowed "${GS_DEMO_SIZE:-1024x768}" "$payload" 2>"$run/guest-screen.log" &
  screen=$!
  pids+=("$screen")
  echo "demo: started guest-screen[$screen]; its log: $run/guest-screen.log"
  echo "demo: close the window or press Ctrl-C to end"
  wait "$screen" || true
  exit 0
fi

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$run/xvfb.log" 2>&1 &
pids+=($!)
echo "demo: started Xvfb[$!] on $display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

DISPLAY=$display "$bin/guest-screen" --config "$run/settings.json" --windowed 1024x768 "$payload" 2>"$run/guest-screen.log" &
pids+=($!)
echo "demo: started guest-screen[$!]"
log=$run/guest-screen.log
wait_for "$log" 'sendSubscribe\[.*\] контекст применен' 120
wait_for "$run/pos-sim.out" '^scenario .*: [0-9]+ steps' 10
steps=$(grep -oE '^scenario .*: [0-9]+ steps' "$run/pos-sim.out" | grep -oE '[0-9]+ steps' | cut -d' ' -f1)

stages=$demo/stages
rm -rf "$stages" && mkdir -p "$stages"
applied() { grep -c 'Применяем app context' "$log" || true; }
for step in $(seq "$steps"); do
  before=$(applied)
  echo next >&3
  wait_for "$run/pos-sim.out" "^stage $step/$steps " 20
  stage=$(grep -E "^stage $step/$steps " "$run/pos-sim.out" | head -1 | cut -d' ' -f3)
  for _ in $(seq 100); do [ "$(applied)" -gt "$before" ] && break; sleep 0.1; done
  sleep 1.5 # the view's transitions
  shot=$(printf '%s/%02d-%s.png' "$stages" "$step" "$stage")
  DISPLAY=$display import -window root "$shot"
  echo "stage $step/$steps $stage: $shot"
done
# The full order of the shift, where the guest screen has always shown it.
best=$(ls "$stages"/*-discount.png 2>/dev/null | head -1 || true)
cp "${best:-$shot}" "$demo/screenshot.png"
echo "demo: played the lunch shift once; screenshots in $stages, the full order in $demo/screenshot.png"
