#!/usr/bin/env python3
"""pictures-measure.py [BIN_DIR]: the picture figures of the real guest-screen against a misbehaving
picture server on loopback (scripts/picture-server.py), with a private broker, pos-sim and Xvfb at
1920 x 1080, as the demo starts them. Prints each figure with the machine's load; stops whatever it
started. About six minutes.

1. An endless picture and a dripping one, each wanted by several views: the bytes the server sent
   and how long it was held.
2. 200 greeting pictures of 4096 x 4096, then an order with 50 such promotions: the screen's
   largest resident memory while each shows for a minute.
3. A promotion whose picture failed with 503: how long until it shows once the server answers 200.
4. An HTML page served as a picture: whether the cache folder holds it, and whether the next start
   asks for it again.
"""
import json
import os
import re
import secrets
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
bin_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "bin")
work = tempfile.mkdtemp(prefix="gs-pictures-")
# The broker runs under an account of its own and keeps its state inside.
os.chmod(work, 0o755)
children = []


def start(args, **kwargs):
    process = subprocess.Popen(args, **kwargs)
    children.append(process)
    return process


def wait_for(path, pattern, seconds, since=0):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()[since:]
            if re.search(pattern, text):
                return True
        except FileNotFoundError:
            pass
        time.sleep(0.2)
    return False


def load():
    return open("/proc/loadavg").read().split()[0]


def rss_mb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0


def read_bytes(pid):
    for line in open(f"/proc/{pid}/io"):
        if line.startswith("rchar:"):
            return int(line.split()[1])
    return 0


def stats():
    with urllib.request.urlopen(f"{pictures}/stats", timeout=10) as answer:
        return json.load(answer)


def context(name, body):
    path = os.path.join(work, name + ".json")
    with open(path, "w") as f:
        json.dump(body, f, ensure_ascii=False)
    console.write(f"context {path}\n")
    console.flush()


def idle(images):
    return {"terminalId": terminal, "greetingText": "", "greetingPromoImages": images,
            "currentIikoScreen": "MainScreen", "orderOpened": False}


def order(promotions, images=()):
    body = idle(list(images))
    body["orderOpened"] = True
    body["order"] = {"id": "1", "number": "1", "orderItems": [], "status": "New",
                     "loyalty": {"promotions": [{"name": f"Акция {i}", "tags": [], "imageUrl": url}
                                                for i, url in enumerate(promotions)],
                                 "recommendations": []}}
    return body


def start_screen():
    log = open(screen_log, "a")
    return start([os.path.join(bin_dir, "guest-screen"), "--config", settings, "--windowed", "1920x1080", payload],
                 stderr=log, stdout=subprocess.DEVNULL, env=dict(os.environ, DISPLAY=display, GS_DATA_DIR=data))


try:
    server_port = os.path.join(work, "picture-port")
    start([sys.executable, os.path.join(root, "scripts", "picture-server.py"), server_port])
    subprocess.run([os.path.join(root, "scripts", "rabbitmq.sh"), "start", os.path.join(work, "broker")], check=True,
                   stdout=subprocess.DEVNULL)
    amqp_port = open(os.path.join(work, "broker", "port")).read().strip()
    while not os.path.exists(server_port) or not open(server_port).read():
        time.sleep(0.1)
    pictures = f"http://127.0.0.1:{open(server_port).read()}"

    password = secrets.token_urlsafe(18)[:18]
    info = os.path.join(work, "pos-sim.json")
    sim = start([os.path.join(bin_dir, "pos-sim"), "--amqp-port", amqp_port, "--info-file", info,
                 "--scenario", "lunch-shift", "--step"], stdin=subprocess.PIPE, text=True,
                stdout=open(os.path.join(work, "pos-sim.out"), "w"), stderr=open(os.path.join(work, "pos-sim.log"), "w"),
                env=dict(os.environ, POS_SIM_AUTH_PASSWORD=password))
    console = sim.stdin
    while not os.path.exists(info) or not os.path.getsize(info):
        time.sleep(0.1)
    sim_info = json.load(open(info))
    payload = sim_info["launch_payload"] if isinstance(sim_info["launch_payload"], str) else json.dumps(
        sim_info["launch_payload"], ensure_ascii=False)
    terminal = json.loads(payload)["connection"]["terminal_id"]
    settings = os.path.join(work, "settings.json")
    with open(settings, "w") as f:
        base = sim_info["base_url"]
        json.dump({"auth_base_url": base, "terminals_base_url": base, "payloads_base_url": base,
                   "auth_password": password}, f)
    os.chmod(settings, 0o600)
    data = os.path.join(work, "data")
    display = ":%d" % next(n for n in range(150, 200) if not os.path.exists(f"/tmp/.X{n}-lock"))
    start(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
    time.sleep(1)
    screen_log = os.path.join(work, "guest-screen.log")
    screen = start_screen()
    if not wait_for(screen_log, r"sendSubscribe\[.*\] контекст применен", 120):
        sys.exit(f"the screen did not subscribe; see {screen_log}")
    print(f"work folder {work}; screen {screen.pid}; load {load()}")

    # 1. Endless and dripping pictures, each in several views at once.
    endless, drip = f"{pictures}/endless/a.png", f"{pictures}/drip/b.png"
    read_before = read_bytes(screen.pid)
    context("bounds", order([endless, drip, endless, drip], [endless, drip, endless]))
    time.sleep(45)
    read = (read_bytes(screen.pid) - read_before) / 2**20
    s = stats()
    e, d = s.get("/endless/a.png", {}), s.get("/drip/b.png", {})
    held = (d.get("closed") or time.time()) - (d.get("first") or time.time())
    # The server counts what its kernel took, the screen what it read out of its own.
    print(f"1. endless: {e.get('requests')} request(s), {e.get('sent', 0) / 2**20:.1f} MiB sent in all, "
          f"{read:.1f} MiB read by the screen in that minute (everything it read); "
          f"dripping: {d.get('requests')} request(s), held {held:.1f} s; load {load()}")

    # 2. Decoded bytes: 200 greeting pictures, then 50 promotions, of 4096 x 4096.
    for label, body in (("200 greeting pictures", idle([f"{pictures}/large/g{i}.png" for i in range(200)])),
                        ("50 promotions", order([f"{pictures}/large/p{i}.png" for i in range(50)]))):
        context("memory", body)
        largest = 0
        started = time.time()
        while time.time() - started < 60:
            largest = max(largest, rss_mb(screen.pid))
            time.sleep(0.5)
        print(f"2. {label} of 4096 x 4096: largest resident memory {largest:.0f} MB over a minute; "
              f"now {rss_mb(screen.pid):.0f} MB; load {load()}")

    # 3. A promotion whose picture failed with 503 once.
    flaky = f"{pictures}/flaky/c.png"
    mark = os.path.getsize(screen_log)
    context("flaky", order([flaky, f"{pictures}/small/d.png"]))
    failed_at = time.time()
    shown = wait_for(screen_log, r"Кеш\[false\] Очередь\[\d+\] url\[" + re.escape(flaky) + r"\]", 180, mark)
    print(f"3. 503 then 200: " + (f"shown {time.time() - failed_at:.0f} s after the 503" if shown else "not shown in 180 s")
          + f"; requests {stats().get('/flaky/c.png', {}).get('requests')}; load {load()}")

    # 4. An HTML page served as a picture, then a restart.
    page = f"{pictures}/html/e.png"
    context("portal", idle([page, f"{pictures}/small/f.png"]))
    time.sleep(10)
    stored = subprocess.run(["grep", "-rl", "Sign in to use the network", data], capture_output=True, text=True).stdout
    screen.send_signal(signal.SIGTERM)
    screen.wait(30)
    mark = os.path.getsize(screen_log)
    screen = start_screen()
    wait_for(screen_log, r"sendSubscribe\[.*\] контекст применен", 120, mark)
    context("portal", idle([page, f"{pictures}/small/f.png"]))
    time.sleep(10)
    print(f"4. HTML as a picture: stored in the cache folder: {'yes: ' + stored if stored else 'no'}; "
          f"requests before and after the restart: {stats().get('/html/e.png', {}).get('requests')}; load {load()}")
finally:
    for process in reversed(children):
        process.terminate()
    for process in children:
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
    subprocess.run([os.path.join(root, "scripts", "rabbitmq.sh"), "stop", os.path.join(work, "broker")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
