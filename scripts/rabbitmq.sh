#!/usr/bin/env bash
# rabbitmq.sh start|stop|ctl STATE_DIR [args]
# A throw-away RabbitMQ broker on loopback, on a free port, with its own node name, so that tests
# and demos of several checkouts never meet. STATE_DIR holds its data and the files "port" and "node".
set -euo pipefail
action=$1; dir=$(mkdir -p "$2" && cd "$2" && pwd); shift 2

node_of() { cat "$dir/node"; }

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

case "$action" in
  start)
    if [ -f "$dir/node" ] && rabbitmqctl -q -n "$(node_of)" status >/dev/null 2>&1; then exit 0; fi
    rm -rf "$dir/broker"; mkdir -p "$dir/broker/mnesia" "$dir/broker/log"
    echo '[].' > "$dir/broker/enabled_plugins"
    chmod -R 777 "$dir/broker"
    port=$(free_port); dist=$(free_port)
    node="gs-$port@localhost"
    echo "$port" > "$dir/port"; echo "$node" > "$dir/node"
    # Fully detached: nothing of the broker may hold this script's output open.
    (cd "$dir/broker" && exec env RABBITMQ_MNESIA_BASE="$dir/broker/mnesia" RABBITMQ_LOG_BASE="$dir/broker/log" \
      RABBITMQ_ENABLED_PLUGINS_FILE="$dir/broker/enabled_plugins" RABBITMQ_PID_FILE="$dir/broker/pid" \
      RABBITMQ_NODE_IP_ADDRESS=127.0.0.1 \
      RABBITMQ_NODE_PORT="$port" RABBITMQ_DIST_PORT="$dist" RABBITMQ_NODENAME="$node" \
      setsid rabbitmq-server) > "$dir/broker/out.log" 2>&1 < /dev/null &
    # rabbitmqctl itself takes seconds to start, so wait for the port first.
    for _ in $(seq 600); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        rabbitmqctl -q -n "$node" await_startup >/dev/null 2>&1 </dev/null && exit 0
      fi
      sleep 0.2
    done
    echo "RabbitMQ did not start; see $dir/broker/out.log" >&2
    exit 1
    ;;
  stop)
    [ -f "$dir/node" ] || exit 0
    # With the pid file it returns only when the node's process has ended.
    pid_file=(); [ -f "$dir/broker/pid" ] && pid_file=("$dir/broker/pid")
    rabbitmqctl -q -n "$(node_of)" stop "${pid_file[@]}" >/dev/null 2>&1 || true
    rm -f "$dir/node"
    ;;
  ctl)
    exec rabbitmqctl -q -n "$(node_of)" "$@"
    ;;
  *) echo "usage: $0 start|stop|ctl STATE_DIR [args]" >&2; exit 2 ;;
esac
