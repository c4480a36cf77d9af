#!/bin/sh
# device-check-forward.sh PORT [GATE]: one connection of the test VM to a service on this machine's
# loopback (QEMU's guestfwd runs it per connection, on standard input and output). With GATE, the
# connection goes through only while that file exists: the broker made unreachable and back.
[ -z "$2" ] || [ -e "$2" ] || exit 0
exec socat - "TCP:127.0.0.1:$1"
