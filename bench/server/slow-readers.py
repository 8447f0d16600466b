#!/usr/bin/env python3
"""Memory of the game server under clients that ask for the web game and never read it, on
127.0.0.1 only, bounded in count and time.

  bench/server/slow-readers.py [--build BUILD_DIR] [--wasm FILE] [--readers 50,150,300]

For each count N it starts crateline-server with a web root that holds the game's .wasm (by
default BUILD_DIR/web/dist/crateline.wasm) and a file four times its size, opens N
connections with a 4 KiB receive buffer, sends each one GET of the file and reads nothing.
It samples the server's VmRSS from /proc every 50 ms for 3 s (the server closes a reply that
does not move after 10 s) and prints the baseline, the peak and the growth per reader, for
the plain file and for the four-times-larger one. Memory per reader that does not depend on
the file's size means the replies share the file instead of holding a copy each.
"""

import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time


def rss_kib(pid):
    status = open(f"/proc/{pid}/status").read()
    return int(re.search(r"VmRSS:\s+(\d+)", status).group(1))


def start_server(binary, web_root, data):
    log = open(os.path.join(os.path.dirname(data), "server.log"), "w+")
    process = subprocess.Popen(
        [binary, "--port", "0", "--data-dir", data, "--log-level", "info",
         "--set", f"web_root={web_root}", "--set", "max_connections_per_address=1000",
         "--set", "max_connections=2000"],
        stdout=log, stderr=subprocess.STDOUT, env=dict(os.environ, HOME=os.path.dirname(data)))
    for _ in range(400):
        found = re.search(r"listening on http://127\.0\.0\.1:(\d+)", open(log.name).read())
        if found:
            return process, int(found.group(1))
        if process.poll() is not None:
            break
        time.sleep(0.05)
    process.kill()
    sys.exit("server did not start:\n" + open(log.name).read())


def fetch_once(port, path):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n".encode())
        received = 0
        while chunk := connection.recv(1 << 16):
            received += len(chunk)
        return received


def measure(binary, web_root, path, readers):
    folder = tempfile.mkdtemp(prefix="crateline-slow-readers-")
    data = os.path.join(folder, "data")
    process, port = start_server(binary, web_root, data)
    connections = []
    try:
        fetch_once(port, path)  # the first reply's own buffers, before the baseline
        time.sleep(0.3)
        baseline = rss_kib(process.pid)
        request = f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n".encode()
        for _ in range(readers):
            connection = socket.socket()
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            connection.connect(("127.0.0.1", port))
            connection.sendall(request)
            connections.append(connection)
        peak = baseline
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            peak = max(peak, rss_kib(process.pid))
            time.sleep(0.05)
        return baseline, peak
    finally:
        for connection in connections:
            connection.close()
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--wasm")
    parser.add_argument("--readers", default="50,150,300")
    args = parser.parse_args()
    binary = os.path.join(args.build, "server", "crateline-server")
    wasm = args.wasm or os.path.join(args.build, "web", "dist", "crateline.wasm")
    if not os.path.isfile(wasm):
        sys.exit(f"no {wasm}: build the web game, or give --wasm FILE")
    web_root = tempfile.mkdtemp(prefix="crateline-slow-readers-web-")
    try:
        shutil.copy(wasm, os.path.join(web_root, "crateline.wasm"))
        size = os.path.getsize(wasm)
        with open(os.path.join(web_root, "large.wasm"), "wb") as large:
            large.write(os.urandom(4 * size))
        with open(os.path.join(web_root, "index.html"), "w") as page:
            page.write("<!DOCTYPE html><title>Crateline</title>")
        print(f"server {binary}; files: crateline.wasm {size / 1e6:.1f} MB, large.wasm {4 * size / 1e6:.1f} MB")
        print(f"{'file':<16}{'readers':>8}{'baseline MB':>13}{'peak MB':>10}{'growth MB':>11}{'KiB/reader':>12}")
        for readers in (int(n) for n in args.readers.split(",")):
            for path in ("/crateline.wasm", "/large.wasm"):
                baseline, peak = measure(binary, web_root, path, readers)
                growth = peak - baseline
                print(f"{path[1:]:<16}{readers:>8}{baseline / 1024:>13.1f}{peak / 1024:>10.1f}"
                      f"{growth / 1024:>11.1f}{growth / readers:>12.1f}", flush=True)
    finally:
        shutil.rmtree(web_root, ignore_errors=True)


if __name__ == "__main__":
    main()
