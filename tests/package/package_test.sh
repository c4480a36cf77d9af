#!/usr/bin/env bash
# package_test.sh <build dir> <version>: packs the program of that build tree as ./run package does
# (uncompressed, to stay quick), then checks what a guest-display machine would get.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -D CPACK_DEBIAN_COMPRESSION_TYPE=none >cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$work/guest-screen_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb"

# The file list: the program, the kiosk service, the settings under /etc, and nothing else at the top.
listing=$(dpkg-deb -c "$deb")
files=$(awk '{print $6}' <<<"$listing")
for wanted in ./usr/bin/guest-screen ./usr/libexec/guest-screen/guest-screen-session ./lib/systemd/system/guest-screen.service ./etc/guest-screen/guest-screen.json \
  ./lib/systemd/system/session-.scope.d/guest-screen.conf ./usr/share/doc/guest-screen/README.md; do
  grep -qx "$wanted" <<<"$files" || fail "$wanted missing from the package"
done
unexpected=$(grep -v -E '^\./(usr/bin/|usr/libexec/guest-screen/|usr/share/doc/guest-screen/|lib/systemd/system/|etc/guest-screen/|usr/$|usr/bin/$|usr/libexec/$|usr/share/$|usr/share/doc/$|lib/$|lib/systemd/$|etc/$|$)' <<<"$files" || true)
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"
grep -q -- '^-rw-r----- .*\./etc/guest-screen/guest-screen.json$' <<<"$listing" ||
  fail "the settings file is not 0640"

# Dependencies by Debian package name: the libraries found by dpkg-shlibdeps and the runtime parts.
depends=$(dpkg-deb -f "$deb" Depends)
for wanted in cage xwayland qt6-wayland qml6-module-qtquick librabbitmq4 libqt6quick6 fonts-roboto-unhinted \
  libpam-systemd dbus polkitd; do
  grep -q -E "(^|, )$wanted( |,|$)" <<<"$depends" || fail "Depends lacks $wanted: $depends"
done
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
grep -q conffiles <<<"$control" || fail "no conffiles"

# The program as unpacked: it compiles every view and reads its built-in assets.
dpkg-deb -x "$deb" "$work/root"
env -u DBUS_SESSION_BUS_ADDRESS GS_DATA_DIR="$work/data" GUEST_SCREEN_CONFIG="$work/root/etc/guest-screen/guest-screen.json" \
  "$work/root/usr/bin/guest-screen" --self-test >"$work/self-test.log" 2>&1 || { tail -40 "$work/self-test.log"; fail "--self-test"; }
grep -q 'Self-test: qrc:/qt/qml/GuestScreen/Main.qml loads' "$work/self-test.log" || fail "no view compiled"
grep -q 'ServiceAssets' "$work/self-test.log" || { grep -n -i asset "$work/self-test.log" | head; fail "assets not read"; }
! grep -q -E 'settings problem|did not load' "$work/self-test.log" || fail "$(grep -E 'settings problem|did not load' "$work/self-test.log")"

# What a technician types first over SSH, where there is no display: text, no platform plug-in.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
"${nodisplay[@]}" "$work/root/usr/bin/guest-screen" --version >"$work/version.txt" 2>&1 ||
  { cat "$work/version.txt"; fail "--version without a display"; }
grep -qx "guest-screen $version" "$work/version.txt" || fail "--version printed: $(cat "$work/version.txt")"
"${nodisplay[@]}" "$work/root/usr/bin/guest-screen" --help >"$work/help.txt" 2>&1 ||
  { cat "$work/help.txt"; fail "--help without a display"; }
grep -q '^Usage: guest-screen' "$work/help.txt" || fail "--help printed: $(head -3 "$work/help.txt")"

# The unit's stop: the screen is signalled and waited for first, cage only after it (stand-ins for both).
fake=$work/fake
mkdir -p "$fake"
cat >"$fake/guest-screen" <<EOF
#!/bin/sh
trap 'echo screen-term >>$fake/order; sleep 1; echo screen-done >>$fake/order; exit 0' TERM
echo screen-up >>$fake/order
for _ in \$(seq 300); do sleep 0.1; done
EOF
cat >"$fake/cage" <<EOF
#!/bin/sh
trap 'echo cage-term >>$fake/order; exit 0' TERM
"\$3" &
wait
echo cage-end >>$fake/order
EOF
chmod +x "$fake/guest-screen" "$fake/cage"
sed -e "s#/usr/bin/cage#$fake/cage#" -e "s#/usr/bin/guest-screen#$fake/guest-screen#" \
  "$work/root/usr/libexec/guest-screen/guest-screen-session" >"$fake/session"
sh "$fake/session" --config none &
session=$!
for _ in $(seq 100); do grep -q screen-up "$fake/order" 2>/dev/null && break; sleep 0.1; done
kill -TERM "$session"
wait "$session" || fail "the session helper ended with $?"
# cage ends by itself when its client has gone, as the real one does, or at the helper's signal.
grep -qxE 'screen-up screen-term screen-done cage-(end|term) ' <<<"$(tr '\n' ' ' <"$fake/order")" ||
  fail "stop order: $(tr '\n' ' ' <"$fake/order")"

# The unit as this machine's systemd reads it, with the programs where the package put them here.
mkdir -p "$work/unit"
sed -e "s#/usr/bin/guest-screen#$work/root/usr/bin/guest-screen#" \
  -e "s#/usr/libexec/guest-screen/#$work/root/usr/libexec/guest-screen/#" "$work/root/lib/systemd/system/guest-screen.service" \
  >"$work/unit/guest-screen.service"
systemd-analyze verify "$work/unit/guest-screen.service" >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log"; fail "systemd-analyze verify"; }
if grep -v -E '^$' "$work/verify.log" | grep -q .; then cat "$work/verify.log"; fail "systemd-analyze verify warned"; fi
echo "package ok: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
