#!/usr/bin/env python3
"""./run device-check: the package on a fresh Debian 12 system booted in a virtual machine.

Builds the package, makes a system image with Debian's own tools (mmdebstrap into a folder, then
mkfs.ext4 -d into a raw image: nothing mounted, no loop device), installs the package in it as a user
would (apt, maintainer scripts inside the image), boots it under QEMU (TCG, a virtio GPU that gives
cage a real DRM device, a keyboard and a tablet), and checks the device path from the machine's own
screen (QMP screendump and tesseract) and keyboard (QMP send-key), with pos-sim, a throw-away broker
and log and error-report stand-ins on this machine's loopback, reached from the VM only through
QEMU's restricted user network and explicit guestfwd rules.

The base system (everything but the package) is cached in build-device/base-<key>/, keyed by the
package's dependencies. Screenshots and logs go to build-device/run/.
"""
import argparse
import base64
import configparser
import hashlib
import http.server
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build-device")
RUN = os.path.join(WORK, "run")
SUITE = "bookworm"
MIRROR = "http://deb.debian.org/debian"
# What a guest-display box has beside the package: a kernel, systemd, a network set-up, and the
# guest agent through which this check reads the journal (a real box has SSH instead).
SYSTEM = ["systemd-sysv", "udev", "dbus", "linux-image-amd64", "initramfs-tools", "kmod", "e2fsprogs",
          "procps", "qemu-guest-agent"]
HOST_IP = "10.0.2.100"  # the host's services, as the VM sees them
GUEST_IP = "10.0.2.15"
PAIRING_CODE = "482916"
PRIMARY_RED = (0xFF, 0x1E, 0x1E)  # the basic preset's primary button


def say(text):
    print(f"[device-check {time.strftime('%H:%M:%S')}] {text}", flush=True)


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)
    say(f"ok: {what}")


def sh(*command, **kwargs):
    kwargs.setdefault("check", True)
    return subprocess.run(command, **kwargs)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(predicate, seconds, step=1.0):
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            return value
        time.sleep(step)


class Steps:
    """Each step timed; the summary says how long each took."""

    def __init__(self):
        self.times = []

    def run(self, name, function, *args):
        say(f"== {name}")
        start = time.monotonic()
        try:
            return function(*args)
        finally:
            self.times.append((name, time.monotonic() - start))
            say(f"-- {name}: {self.times[-1][1]:.0f} s")

    def summary(self):
        return "\n".join(f"  {seconds:6.0f} s  {name}" for name, seconds in self.times)


# ---- the packages ------------------------------------------------------------------------------

def build_packages():
    sh(os.path.join(ROOT, "run"), "package")
    sh("cmake", "--build", os.path.join(ROOT, "build-release"), "--target", "pos-sim")
    debs = sorted(f for f in os.listdir(os.path.join(ROOT, "build-release"))
                  if re.match(r"guest-screen_.*_amd64\.deb$", f))
    check(len(debs) == 1, f"one package built: {debs}")
    deb = os.path.join(ROOT, "build-release", debs[0])
    os.makedirs(RUN, exist_ok=True)
    # Two newer builds of the same program for the upgrades: only the version differs.
    version = field(deb, "Version")
    newer = [repack(deb, f"{version}+devicecheck{n}") for n in (1, 2)]
    return deb, newer


def field(deb, name):
    return sh("dpkg-deb", "-f", deb, name, capture_output=True, text=True).stdout.strip()


def repack(deb, version):
    tree = os.path.join(RUN, f"repack-{version}")
    shutil.rmtree(tree, ignore_errors=True)
    sh("dpkg-deb", "-R", deb, tree)
    control = os.path.join(tree, "DEBIAN", "control")
    with open(control) as f:
        text = re.sub(r"^Version: .*$", f"Version: {version}", f.read(), flags=re.M)
    with open(control, "w") as f:
        f.write(text)
    out = os.path.join(RUN, f"guest-screen_{version}_amd64.deb")
    sh("dpkg-deb", "-Znone", "-b", tree, out, stdout=subprocess.DEVNULL)
    shutil.rmtree(tree)
    return out


def dependencies(deb):
    names = []
    for group in field(deb, "Depends").split(","):
        name = group.split("|")[0].strip().split(" ")[0]
        if name:
            names.append(name)
    return sorted(set(names))


# ---- the system image --------------------------------------------------------------------------

def base_system(deb):
    """A fresh Debian 12 with the package's dependencies, made once per dependency list."""
    include = sorted(set(SYSTEM + dependencies(deb)))
    key = hashlib.sha256((SUITE + " ".join(include)).encode()).hexdigest()[:12]
    base = os.path.join(WORK, f"base-{key}")
    if os.path.exists(os.path.join(base, "done")):
        say(f"base system cached: {base}")
        return base
    for old in os.listdir(WORK) if os.path.isdir(WORK) else []:
        if old.startswith("base-"):
            shutil.rmtree(os.path.join(WORK, old))
    os.makedirs(base)
    # A small initramfs with the virtual machine's drivers: quicker to make and to boot under TCG.
    initramfs = ('mkdir -p "$1/etc/initramfs-tools/conf.d" "$1/usr/share/initramfs-tools/modules.d" && '
                 'echo MODULES=list > "$1/etc/initramfs-tools/conf.d/device-check.conf" && '
                 'printf "%s\\n" virtio_pci virtio_blk virtio_gpu ext4 > '
                 '"$1/usr/share/initramfs-tools/modules.d/device-check"')
    sh("mmdebstrap", "--variant=apt", "--include=" + ",".join(include), "--components=main",
       "--essential-hook=" + initramfs,
       # The package's own dependencies are resolved again by apt when it is installed.
       SUITE, os.path.join(base, "root"), MIRROR)
    open(os.path.join(base, "done"), "w").close()
    return base


def in_root(root, *command):
    """A command inside the image's folder, with /proc and /dev in a mount namespace of its own:
    nothing stays mounted on this machine."""
    script = (f"mount -t proc proc {root}/proc && mount --rbind /dev {root}/dev && "
              f"mount -t sysfs sys {root}/sys && exec chroot {root} \"$@\"")
    return sh("unshare", "--mount", "--propagation", "private", "--fork", "sh", "-c", script, "sh", *command,
              env={**os.environ, "DEBIAN_FRONTEND": "noninteractive", "LC_ALL": "C.UTF-8"})


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


def make_image(base, deb, newer, services):
    root = os.path.join(RUN, "root")
    if os.path.exists(root):
        sh("rm", "-rf", root)
    sh("cp", "-a", os.path.join(base, "root"), root)
    # The machine's own set-up, as an installer would leave it.
    write(f"{root}/etc/hostname", "guest-display\n")
    write(f"{root}/etc/hosts", "127.0.0.1 localhost\n127.0.1.1 guest-display\n")
    write(f"{root}/etc/fstab", "/dev/vda / ext4 errors=remount-ro 0 1\n")
    write(f"{root}/etc/systemd/network/20-wired.network",
          f"[Match]\nName=en*\n\n[Network]\nAddress={GUEST_IP}/24\nGateway=10.0.2.2\n")
    os.makedirs(f"{root}/var/log/journal", exist_ok=True)  # the journal survives a reboot
    in_root(root, "systemctl", "enable", "systemd-networkd.service")
    # The package, as a user installs it: apt resolves what it depends on, its scripts run here.
    shutil.copy(deb, f"{root}/root/")
    shutil.copy("/etc/resolv.conf", f"{root}/etc/resolv.conf")
    in_root(root, "apt-get", "update", "-q")
    in_root(root, "apt-get", "install", "-y", "-q", f"/root/{os.path.basename(deb)}")
    in_root(root, "apt-get", "clean")
    os.remove(f"{root}/etc/resolv.conf")
    for upgrade in newer:
        shutil.copy(upgrade, f"{root}/root/")
    # The administrator's settings: the services on this machine, as the VM reaches them.
    settings_path = f"{root}/etc/guest-screen/guest-screen.json"
    with open(settings_path) as f:
        settings = json.load(f)
    base_url = f"http://{HOST_IP}:{services.possim_port}"
    settings.update({
        "auth_base_url": base_url, "terminals_base_url": base_url, "payloads_base_url": base_url,
        "auth_password": services.auth_password,
        "log_service_url": f"http://{HOST_IP}:{services.standin_port}",
        "log_service_user": "device-check", "log_service_password": "device-check-log-password",
        "error_reporting_dsn": f"http://devicecheckkey@{HOST_IP}:{services.standin_port}/1",
    })
    stat = os.stat(settings_path)
    with open(settings_path, "w") as f:
        json.dump(settings, f, indent=2)
    os.chown(settings_path, stat.st_uid, stat.st_gid)
    os.chmod(settings_path, stat.st_mode)
    kernel = sorted(f for f in os.listdir(f"{root}/boot") if f.startswith("vmlinuz-"))[-1]
    initrd = sorted(f for f in os.listdir(f"{root}/boot") if f.startswith("initrd.img-"))[-1]
    shutil.copy(f"{root}/boot/{kernel}", f"{RUN}/vmlinuz")
    shutil.copy(f"{root}/boot/{initrd}", f"{RUN}/initrd.img")
    image = f"{RUN}/disk.raw"
    if os.path.exists(image):
        os.remove(image)
    sh("truncate", "-s", "6G", image)
    sh("mkfs.ext4", "-q", "-F", "-L", "guest-display", "-d", root, image)
    sh("rm", "-rf", root)
    return image


# ---- services on this machine ------------------------------------------------------------------

class StandIn(http.server.ThreadingHTTPServer):
    """The log service and the error-reporting service: it keeps what it is sent."""

    def __init__(self):
        self.requests = []
        self.lock = threading.Lock()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(handler):
                length = int(handler.headers.get("Content-Length") or 0)
                body = handler.rfile.read(length)
                with self.lock:
                    self.requests.append((time.monotonic(), handler.path, body))
                handler.send_response(204 if "loki" in handler.path else 200)
                handler.send_header("Content-Length", "0")
                handler.end_headers()

            def log_message(handler, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def seen(self, path_part, body_part=b"", since=0.0):
        with self.lock:
            return [r for r in self.requests if r[0] >= since and path_part in r[1] and body_part in r[2]]


class Services:
    def __init__(self):
        self.auth_password = base64.b32encode(os.urandom(10)).decode().lower()
        self.broker_dir = os.path.join(RUN, "broker")
        self.gate = os.path.join(RUN, "broker-reachable")
        self.possim = None
        self.possim_log = []

    def start(self):
        sh(os.path.join(ROOT, "scripts", "rabbitmq.sh"), "start", self.broker_dir)
        with open(os.path.join(self.broker_dir, "port")) as f:
            self.amqp_port = int(f.read())
        open(self.gate, "w").close()
        self.standin = StandIn()
        self.standin_port = self.standin.server_address[1]
        self.possim_port = free_port()
        env = {**os.environ, "POS_SIM_AUTH_PASSWORD": self.auth_password}
        self.possim = subprocess.Popen(
            [os.path.join(ROOT, "build-release", "bin", "pos-sim"), "--port", str(self.possim_port),
             "--amqp-port", str(self.amqp_port), "--public-host", HOST_IP, "--pairing-code", PAIRING_CODE,
             "--scenario", "lunch-shift", "--step"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
        threading.Thread(target=self._read_possim, daemon=True).start()
        check(wait_until(lambda: self.possim_saw("type \"help\""), 60), "pos-sim is listening")

    def _read_possim(self):
        with open(os.path.join(RUN, "pos-sim.log"), "w") as log:
            for line in self.possim.stdout:
                self.possim_log.append((time.monotonic(), line))
                log.write(line)
                log.flush()

    def possim_saw(self, pattern, since=0.0):
        return [line for at, line in list(self.possim_log) if at >= since and re.search(pattern, line)]

    def possim_command(self, command):
        self.possim.stdin.write(command + "\n")
        self.possim.stdin.flush()

    def forwards(self):
        """guestfwd rules: each connection of the VM to HOST_IP:port runs socat to loopback. The
        broker's goes through a gate file, so that the broker can be made unreachable."""
        forward = os.path.join(ROOT, "scripts", "device-check-forward.sh")
        rules = [(self.possim_port, ""), (self.standin_port, ""), (self.amqp_port, self.gate)]
        return ",".join(f"guestfwd=tcp:{HOST_IP}:{port}-cmd:{forward} {port} {gate}".rstrip()
                        for port, gate in rules)

    def broker_reachable(self, reachable):
        if reachable:
            open(self.gate, "w").close()
        else:
            os.remove(self.gate)
            # Established connections end too, as when the broker's host goes away.
            sh("pkill", "-f", f"socat - TCP:127.0.0.1:{self.amqp_port}$", check=False)

    def stop(self):
        if self.possim:
            self.possim.kill()
        try:
            sh(os.path.join(ROOT, "scripts", "rabbitmq.sh"), "stop", self.broker_dir, check=False, timeout=90)
        except subprocess.TimeoutExpired:
            say("the broker did not stop within 90 s")


# ---- the virtual machine -----------------------------------------------------------------------

class JsonSocket:
    def __init__(self, path, seconds=60):
        deadline = time.monotonic() + seconds
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(path)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        self.file = self.sock.makefile("rwb")

    def send(self, message):
        self.file.write(json.dumps(message).encode() + b"\n")
        self.file.flush()

    def receive(self):
        while True:
            line = self.file.readline()
            if not line:
                raise Failed("socket closed")
            try:
                return json.loads(line)
            except ValueError:
                continue


class Machine:
    def __init__(self, image, services):
        self.image = image
        self.services = services
        self.qmp_path = os.path.join(RUN, "qmp.sock")
        self.qga_path = os.path.join(RUN, "qga.sock")
        self.shots = 0

    def start(self):
        for path in (self.qmp_path, self.qga_path):
            if os.path.exists(path):
                os.remove(path)
        self.serial = open(os.path.join(RUN, "serial.log"), "ab")
        self.process = subprocess.Popen(
            ["qemu-system-x86_64", "-accel", "tcg", "-machine", "q35", "-cpu", "max", "-smp", "2", "-m", "2048",
             "-kernel", f"{RUN}/vmlinuz", "-initrd", f"{RUN}/initrd.img",
             "-append", "root=/dev/vda rw console=tty0 console=ttyS0 quiet",
             "-drive", f"file={self.image},format=raw,if=virtio,cache=writeback",
             "-vga", "none", "-device", "virtio-gpu-pci,xres=1024,yres=768",
             "-device", "virtio-keyboard-pci", "-device", "virtio-tablet-pci",
             "-netdev", "user,id=net0,restrict=on," + self.services.forwards(),
             "-device", "virtio-net-pci,netdev=net0",
             "-chardev", f"socket,path={self.qga_path},server=on,wait=off,id=qga0",
             "-device", "virtio-serial", "-device", "virtserialport,chardev=qga0,name=org.qemu.guest_agent.0",
             "-qmp", f"unix:{self.qmp_path},server=on,wait=off",
             "-serial", "file:" + os.path.join(RUN, "serial.log"), "-display", "none"],
            stdout=self.serial, stderr=subprocess.STDOUT)
        self.qmp = JsonSocket(self.qmp_path)
        self.qmp.receive()  # greeting
        self.command("qmp_capabilities")
        self.qga = None

    def command(self, name, **arguments):
        self.qmp.send({"execute": name, "arguments": arguments} if arguments else {"execute": name})
        while True:
            reply = self.qmp.receive()
            if "return" in reply:
                return reply["return"]
            if "error" in reply:
                raise Failed(f"QMP {name}: {reply['error']}")

    # -- the guest agent: commands inside the machine
    def agent(self, seconds=300):
        def connect():
            try:
                qga = JsonSocket(self.qga_path, 5)
                qga.sock.settimeout(5)
                token = int.from_bytes(os.urandom(3), "big")
                qga.send({"execute": "guest-sync", "arguments": {"id": token}})
                while qga.receive().get("return") != token:
                    pass
                qga.sock.settimeout(120)
                return qga
            except (OSError, Failed, ValueError):
                return None
        self.qga = wait_until(connect, seconds, 2)
        check(self.qga is not None, "the guest agent answers")

    def agent_answer(self, request):
        self.qga.send(request)
        reply = self.qga.receive()
        # An agent that goes down (a reboot it was told to make) answers with an error.
        if "return" not in reply:
            raise Failed(f"the guest agent answered {reply}")
        return reply["return"]

    def run(self, command, seconds=120):
        """A shell command inside the machine: (exit code, output)."""
        pid = self.agent_answer({"execute": "guest-exec", "arguments": {
            "path": "/bin/sh", "arg": ["-c", command], "capture-output": True}})["pid"]
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            status = self.agent_answer({"execute": "guest-exec-status", "arguments": {"pid": pid}})
            if status["exited"]:
                out = base64.b64decode(status.get("out-data", "")) + base64.b64decode(status.get("err-data", ""))
                return status.get("exitcode", -1), out.decode(errors="replace")
            time.sleep(0.3)
        raise Failed(f"in the machine, still running after {seconds} s: {command}")

    # -- the screen and the keyboard
    def screenshot(self, name):
        self.shots += 1
        ppm = os.path.join(RUN, "screen.ppm")
        self.command("screendump", filename=ppm)
        png = os.path.join(RUN, f"{self.shots:02d}-{name}.png")
        sh("convert", ppm, png)
        return ppm, png

    def read_screen(self, name):
        ppm, png = self.screenshot(name)
        big = os.path.join(RUN, "ocr.png")
        sh("convert", ppm, "-resize", "200%", big)
        text = sh("tesseract", big, "-", "-l", "rus+eng", capture_output=True, text=True).stdout
        with open(png[:-4] + ".txt", "w") as f:
            f.write(text)
        return " ".join(text.split()), ppm

    def wait_screen(self, pattern, seconds, name):
        found = {}

        def look():
            text, ppm = self.read_screen(name)
            found["text"], found["ppm"] = text, ppm
            return re.search(pattern, text, re.I)
        matched = wait_until(look, seconds, 3)
        if not matched:
            say(f"screen reads: {found.get('text', '')[:400]}")
        return matched, found.get("ppm")

    def keys(self, text):
        for char in text:
            self.command("send-key", keys=[{"type": "qcode", "data": char}])
            time.sleep(0.15)

    def tap(self, x, y, width=1024, height=768):
        position = [{"type": "abs", "data": {"axis": "x", "value": int(x * 32767 / (width - 1))}},
                    {"type": "abs", "data": {"axis": "y", "value": int(y * 32767 / (height - 1))}}]
        self.command("input-send-event", events=position)
        for down in (True, False):
            time.sleep(0.1)
            self.command("input-send-event", events=[{"type": "btn", "data": {"down": down, "button": "left"}}])

    def tap_primary(self, name):
        ppm, _ = self.screenshot(name)
        box = find_filled(ppm, PRIMARY_RED)
        check(box is not None and box[3] - box[1] >= 20, f"{name}: the primary button is on the screen")
        self.tap((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)

    def reset(self):
        self.command("system_reset")
        self.qga = None

    def quit(self):
        try:
            self.command("quit")
        except Exception:
            pass
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()


def find_filled(ppm, colour, tolerance=24):
    """The bounding box (left, top, right, bottom) of the pixels of that colour, or None."""
    with open(ppm, "rb") as f:
        data = f.read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    box = None
    for y in range(0, height, 2):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(0, width, 2):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            if abs(r - colour[0]) <= tolerance and abs(g - colour[1]) <= tolerance and abs(b - colour[2]) <= tolerance:
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return box


# ---- the checks --------------------------------------------------------------------------------

def journal(vm, args):
    """The screen's own lines: the login session (PAMName) holds cage and the screen, so they are
    not the unit's."""
    return vm.run(f"journalctl --no-pager -o cat _COMM=guest-screen {args}")[1]


def screen_pid(vm):
    code, out = vm.run("pidof guest-screen")
    return out.strip() if code == 0 else ""


def cold_boot(vm):
    boot = time.monotonic()
    vm.start()
    matched, _ = vm.wait_screen(r"Подключить.*Введите код", 400, "pairing-dialog")
    check(matched, f"cold boot to the pairing dialog in {time.monotonic() - boot:.0f} s")
    vm.agent()
    code, out = vm.run("loginctl list-sessions --no-legend")
    users = {line.split()[2] for line in out.splitlines() if len(line.split()) > 2}
    check(users == {"guest-screen"}, f"nobody logged in but the screen's account: {out.strip()}")
    code, out = vm.run("systemctl is-enabled guest-screen.service; systemctl is-active guest-screen.service")
    check(out.split() == ["enabled", "active"], f"the service is enabled and active: {out.split()}")


def pair_then_power_cut(vm, services):
    vm.keys(PAIRING_CODE)
    since = time.monotonic()
    vm.tap_primary("code-typed")
    check(wait_until(lambda: services.possim_saw(rf"GET /api/v1/payload/{PAIRING_CODE} -> 200"), 60),
          "the code reached the payloads service")
    matched, _ = vm.wait_screen(r"ресторан", 60, "confirmation")
    check(matched, "the confirmation asks to pair")
    vm.tap_primary("confirmation")
    check(wait_until(lambda: services.possim_saw(r"components/guest-screen-app/connect -> 200", since), 90),
          "the screen registered with pos-sim")
    check(wait_until(lambda: services.possim_saw(r"subscribed screen\[", since), 90), "the screen subscribed")
    vm.screenshot("paired")
    # The power goes while the screen is still writing what pairing gave it.
    time.sleep(0.5)
    vm.reset()
    say("power cut (system_reset) right after pairing")
    boot = time.monotonic()
    since = time.monotonic()
    check(wait_until(lambda: services.possim_saw(r"subscribed screen\[", since), 400, 3),
          f"after the power cut the screen subscribes again without pairing ({time.monotonic() - boot:.0f} s)")
    check(not services.possim_saw(r"GET /api/v1/payload/", since), "no pairing code was asked for again")
    vm.agent()
    code, files = vm.run("cd /var/lib/guest-screen && find . -type f -not -path './cache/*' -printf '%s %p\\n' | sort -k2")
    say("data folder after the power cut (pictures' cache left out):\n" + files)
    empty = [line for line in files.splitlines() if line.startswith("0 ")]
    check(not empty, f"no empty file in the data folder: {empty}")
    # What pairing wrote reads whole (contents stay here: the credentials are not printed).
    code, settings = vm.run("cat /var/lib/guest-screen/settings.ini")
    parser = configparser.ConfigParser(interpolation=None)
    parser.read_string(settings)
    check(code == 0 and parser.sections(), f"settings.ini reads whole: sections {parser.sections()}")
    code, credentials = vm.run("cat /var/lib/guest-screen/credentials.json")
    try:
        stored = json.loads(credentials)
    except ValueError:
        stored = None
    check(code == 0 and isinstance(stored, dict) and stored, f"credentials.json reads whole: keys {sorted(stored or {})}")


def order_and_payment(vm, services):
    for _ in range(8):  # pos-sim's first stage (idle), the order opened, four lines, the client, the discount
        services.possim_command("next")
        time.sleep(0.3)
    matched, _ = vm.wait_screen(r"Морс", 120, "order")
    check(matched, "the order shows its newest line")
    matched, _ = vm.wait_screen(r"Итого\W+\d[\d ]*", 30, "order-total")
    check(matched, f"the order shows its total: {matched.group(0) if matched else ''}")
    services.possim_command("next")  # payment
    matched, _ = vm.wait_screen(r"оплат", 120, "payment")
    check(matched, "the payment card shows")


def crash(vm, services):
    old = screen_pid(vm)
    since = time.monotonic()
    # Timed on the machine's own clock: the agent's round trips are slow under emulation.
    code, killed = vm.run(f"kill -SEGV {old}; cut -d' ' -f1 /proc/uptime")
    new = wait_until(lambda: (lambda pid: pid if pid and pid != old else "")(screen_pid(vm)), 60, 0.5)
    check(new, "systemd started the screen again after SIGSEGV")
    code, started = vm.run("systemctl show -p ExecMainStartTimestampMonotonic --value guest-screen.service; "
                           f"echo $(( $(cut -d' ' -f22 /proc/{new}/stat) * 1000 / $(getconf CLK_TCK) ))")
    unit_us, screen_ms = (int(value) for value in started.split())
    restarted = unit_us / 1e6 - float(killed.strip())
    drawn = screen_ms / 1000 - float(killed.strip())
    say(f"from the signal: the unit started again after {restarted:.1f} s, the screen's process after "
        f"{drawn:.1f} s (cage's start in between, slow under emulation)")
    check(restarted <= 5, f"systemd started the screen's unit again within 5 s ({restarted:.1f} s)")
    matched, _ = vm.wait_screen(r"оплат", 180, "after-crash")
    check(matched, "the same order (at its payment) shows again")
    check(wait_until(lambda: services.standin.seen("/envelope", b"fatal", since), 120, 2),
          "the crash report reached the error-reporting stand-in")


def stop_and_reboot_without_broker(vm, services):
    services.broker_reachable(False)
    time.sleep(15)  # the screen notices the loss (heartbeat)
    since = time.monotonic()
    start = time.monotonic()
    code, out = vm.run("systemctl stop guest-screen.service; systemctl show -p Result --value guest-screen.service")
    took = time.monotonic() - start
    check(out.strip() == "success", f"systemctl stop ended in order in {took:.1f} s: {out.strip()}")
    lines = journal(vm, "-b")
    check("Stop: SIGTERM received" in lines and "Stop: AMQP consumer closed" in lines,
          "the orderly stop lines are in the journal")
    check(wait_until(lambda: services.standin.seen("/loki/", b"Stop: AMQP consumer closed", since), 15, 0.5),
          "the final log push reached the log stand-in")
    check(took < 20, f"within TimeoutStopSec ({took:.1f} s)")
    # Started again, then the machine rebooted, still without the broker.
    vm.run("systemctl start guest-screen.service")
    time.sleep(20)
    since = time.monotonic()
    try:
        vm.run("systemctl reboot", seconds=10)
    except (Failed, OSError):
        pass
    vm.qga = None
    check(wait_until(lambda: services.standin.seen("/loki/", b"Stop: AMQP consumer closed", since), 60, 1),
          "the reboot's orderly stop pushed its last log lines")
    services.broker_reachable(True)
    since = time.monotonic()
    check(wait_until(lambda: services.possim_saw(r"subscribed screen\[", since), 400, 3),
          "after the reboot, with the broker back, the screen subscribes")
    vm.agent()
    lines = journal(vm, "-b -1")
    check("Stop: SIGTERM received" in lines, "the previous boot's journal holds the orderly stop")


def upgrade(vm, services, newer):
    old = screen_pid(vm)
    code, before = vm.run("md5sum /etc/guest-screen/guest-screen.json")
    code, out = vm.run(f"apt-get install -y -q /root/{os.path.basename(newer[0])} 2>&1", seconds=300)
    check(code == 0, f"apt installed the newer build: {out[-300:]}")
    new = wait_until(lambda: (lambda pid: pid if pid and pid != old else "")(screen_pid(vm)), 60, 1)
    check(new, "the upgrade restarted the screen")
    code, exe = vm.run(f"readlink /proc/{new}/exe")
    check(exe.strip() == "/usr/bin/guest-screen", f"it runs the new program file: {exe.strip()}")
    code, after = vm.run("md5sum /etc/guest-screen/guest-screen.json")
    check(before == after, "the settings file (a conffile, changed by the administrator) is kept")
    matched, _ = vm.wait_screen(r"оплат", 180, "after-upgrade")
    check(matched, "still paired after the upgrade: the order shows")
    vm.run("systemctl disable guest-screen.service")
    code, out = vm.run(f"apt-get install -y -q /root/{os.path.basename(newer[1])} 2>&1", seconds=300)
    check(code == 0, "apt installed a second newer build")
    code, out = vm.run("systemctl is-enabled guest-screen.service")
    check(out.strip() == "disabled", f"the administrator's disable survives the upgrade: {out.strip()}")


def start_to_screen(vm, name):
    """Seconds from a restart of the service to the order read on the screen."""
    start = time.monotonic()
    vm.run("systemctl restart guest-screen.service")
    matched, _ = vm.wait_screen(r"оплат", 180, name)
    return time.monotonic() - start if matched else None


def without_compositor(vm):
    with_cage = start_to_screen(vm, "cage-restart")
    check(with_cage is not None, f"with cage: restart to the order on the screen in {with_cage or 0:.0f} s")
    vm.run("mkdir -p /etc/systemd/system/guest-screen.service.d && cp /usr/share/doc/guest-screen/examples/"
           "no-compositor.conf /etc/systemd/system/guest-screen.service.d/ && systemctl daemon-reload")
    direct = start_to_screen(vm, "linuxfb")
    code, out = vm.run("ps -o args= -C cage -C guest-screen")
    check(direct is not None, f"without a compositor (linuxfb): restart to the order in {direct or 0:.0f} s")
    check("cage" not in out, f"no cage runs: {out.strip()}")
    vm.run("rm -r /etc/systemd/system/guest-screen.service.d && systemctl daemon-reload")


def removal(vm):
    code, out = vm.run("apt-get remove -y -q guest-screen 2>&1", seconds=300)
    check(code == 0, "apt removed the package")
    code, out = vm.run("systemctl is-active guest-screen.service; pidof guest-screen cage || true")
    check(out.split()[0] in ("inactive", "failed") and len(out.split()) == 1, f"the service is gone: {out.split()}")
    matched, _ = vm.wait_screen(r"login:", 120, "login-prompt")
    check(matched, "a login prompt is back on tty1")
    code, out = vm.run("apt-get purge -y -q guest-screen 2>&1; test -e /var/lib/guest-screen && echo left")
    check("left" not in out, "purge removed /var/lib/guest-screen")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keep", action="store_true", help="leave the machine running at the end")
    options = parser.parse_args()
    os.makedirs(RUN, exist_ok=True)
    for old in os.listdir(RUN):
        if old.endswith((".png", ".txt")):
            os.remove(os.path.join(RUN, old))
    steps = Steps()
    services = Services()
    vm = None
    status = 1
    try:
        deb, newer = steps.run("package", build_packages)
        base = steps.run("base system (cached by dependencies)", base_system, deb)
        steps.run("services on loopback", services.start)
        image = steps.run("system image with the package installed", make_image, base, deb, newer, services)
        vm = Machine(image, services)
        steps.run("cold boot to the pairing dialog", cold_boot, vm)
        steps.run("pairing, then a power cut", pair_then_power_cut, vm, services)
        steps.run("order and payment", order_and_payment, vm, services)
        steps.run("crash and restart", crash, vm, services)
        steps.run("stop and reboot without the broker", stop_and_reboot_without_broker, vm, services)
        steps.run("upgrades", upgrade, vm, services, newer)
        steps.run("without a compositor", without_compositor, vm)
        steps.run("removal and purge", removal, vm)
        status = 0
    except (Failed, subprocess.CalledProcessError) as failure:
        say(f"FAILED: {failure}")
    finally:
        if vm and not options.keep:
            vm.quit()
        services.stop()
        say("steps:\n" + steps.summary())
        say(f"screenshots and logs in {RUN}")
    print("device-check: " + ("passed" if status == 0 else "FAILED"))
    return status


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *args: sys.exit(1))
    sys.exit(main())
