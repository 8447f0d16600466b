#!/usr/bin/env python3
"""Attacks on the game server as a stranger on the internet would make them, on 127.0.0.1 only,
bounded in count and time. Each scenario starts its own crateline-server (production password
cost, default limits) in a fresh folder and prints its figures.

  bench/server/abuse.py [--build BUILD_DIR] SCENARIO...
  scenarios: header-flood slow-clients burst logins mint enumerate (or all)

header-flood  8 connections each send up to 46 MB of short header lines: the server's peak
              memory (VmHWM) and how much each connection got to send.
slow-clients  1000 connections (25 from each of 127.0.0.10-49) send one header line every
              3 s; meanwhile a probe sends 500 requests one after another (for at most 60 s):
              p50/p99/max, and how many got no answer within 5 s.
burst         1000 connections opened at once (25 from each of 127.0.0.10-49): how many took a
              second or more (a dropped SYN), and how many were answered.
logins        200 parallel wrong passwords against one account, from 40 addresses (limit 10
              per 15 minutes, the per-address login limit off): how many passwords were checked.
mint          a logged-in client sends addGold of 100000, then of 4500, from 8 connections for
              5 s each: the gold credited.
enumerate     2000 getCode and 2000 retrievePassword requests from 25 connections of one
              address: how many replies told whether an address is registered.
"""

import argparse
import asyncio
import glob
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

APP_ID = "100001"
API = "/api/client/v1/user/"


class Server:
    def __init__(self, build, extra_flags=()):
        self.folder = tempfile.mkdtemp(prefix="crateline-abuse-")
        self.data = os.path.join(self.folder, "data")
        binary = os.path.join(build, "server", "crateline-server")
        self.log = open(os.path.join(self.folder, "server.log"), "w+")
        env = dict(os.environ, HOME=self.folder)
        self.process = subprocess.Popen(
            [binary, "--port", "0", "--data-dir", self.data, "--log-level", "info", *extra_flags],
            stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.port = None
        for _ in range(200):
            text = open(self.log.name).read()
            found = re.search(r"listening on http://127\.0\.0\.1:(\d+)", text)
            if found:
                self.port = int(found.group(1))
                break
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        if not self.port:
            text = open(self.log.name).read()
            self.stop()
            sys.exit("server did not start:\n" + text)

    def memory(self):
        status = open(f"/proc/{self.process.pid}/status").read()
        return {key: int(re.search(key + r":\s+(\d+)", status).group(1)) // 1024 for key in ("VmHWM", "VmRSS")}

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.folder, ignore_errors=True)

    def latest_code(self, account):
        for name in sorted(glob.glob(os.path.join(self.data, "outbox", "*.txt")), reverse=True):
            text = open(name).read()
            if f"To: {account}\n" in text:
                return re.search(r"^Code: (\d+)", text, re.M).group(1)
        return None


def request_bytes(method, path, body=None, headers=(), content_type="application/json"):
    lines = [f"{method} {path} HTTP/1.1", "Host: 127.0.0.1", f"appId: {APP_ID}", *headers]
    payload = b""
    if body is not None:
        payload = body.encode()
        lines += [f"Content-Type: {content_type}", f"Content-Length: {len(payload)}"]
    return ("\r\n".join(lines) + "\r\n\r\n").encode() + payload


async def read_reply(reader):
    head = await reader.readuntil(b"\r\n\r\n")
    status = int(head.split(b" ", 2)[1])
    length = re.search(rb"content-length: *(\d+)", head, re.I)
    body = await reader.readexactly(int(length.group(1))) if length else b""
    return status, body.decode(errors="replace")


async def exchange(port, data, source="127.0.0.1", timeout=30):
    reader, writer = await asyncio.wait_for(
        asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0)), timeout)
    try:
        writer.write(data)
        await writer.drain()
        return await asyncio.wait_for(read_reply(reader), timeout)
    finally:
        writer.close()


async def register(server, account, password):
    await exchange(server.port, request_bytes("GET", f"{API}getCode?account={account}"))
    code = server.latest_code(account)
    body = f'{{"account":"{account}","code":"{code}","pwd":"{password}"}}'
    status, reply = await exchange(server.port, request_bytes("POST", API + "register", body))
    token = re.search(r'"token":"([0-9a-f]+)"', reply).group(1)
    user = re.search(r'"userId":"(\d+)"', reply).group(1)
    return token, user


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


async def header_flood(build):
    server = Server(build)
    before = server.memory()

    async def flood():
        reader, writer = await asyncio.open_connection("127.0.0.1", server.port)
        writer.write(f"GET {API}account?userId=1 HTTP/1.1\r\nHost: a\r\n".encode())
        chunk = b"a: b\r\n" * 10000
        sent = 0
        try:
            while sent < 46 * 1024 * 1024:
                writer.write(chunk)
                await asyncio.wait_for(writer.drain(), 10)
                sent += len(chunk)
        except (ConnectionError, asyncio.TimeoutError):
            pass
        writer.close()
        return sent

    sent = await asyncio.gather(*(flood() for _ in range(8)))
    await asyncio.sleep(1)
    after = server.memory()
    server.stop()
    print(f"header-flood: server memory before {before['VmRSS']} MB (peak so far {before['VmHWM']} MB); "
          f"peak {after['VmHWM']} MB, after {after['VmRSS']} MB; MB sent per connection: "
          f"{[round(s / 2**20, 1) for s in sent]}")


async def slow_clients(build):
    server = Server(build)
    writers = []
    for i in range(1000):
        try:
            _, writer = await asyncio.wait_for(asyncio.open_connection(
                "127.0.0.1", server.port, local_addr=(f"127.0.0.{10 + i % 40}", 0)), 5)
            writer.write(f"GET {API}account?userId=1 HTTP/1.1\r\nHost: a\r\n".encode())
            writers.append(writer)
        except (OSError, asyncio.TimeoutError):
            pass
    print(f"slow-clients: {len(writers)} slow connections open")
    stop = asyncio.Event()

    async def trickle():
        while not stop.is_set():
            for writer in writers:
                if not writer.is_closing():
                    try:
                        writer.write(b"X-Slow: 1\r\n")
                    except (ConnectionError, RuntimeError):
                        pass
            try:
                await asyncio.wait_for(stop.wait(), 3)
            except asyncio.TimeoutError:
                pass

    trickler = asyncio.create_task(trickle())
    latencies, unanswered = [], 0
    probe_end = time.monotonic() + 60
    for _ in range(500):
        if time.monotonic() > probe_end:
            unanswered += 500 - len(latencies) - unanswered
            break
        start = time.monotonic()
        try:
            await exchange(server.port, request_bytes("GET", f"{API}account?userId=1"), timeout=5)
            latencies.append((time.monotonic() - start) * 1000)
        except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError):
            unanswered += 1
    stop.set()
    await trickler
    for writer in writers:
        writer.close()
    server.stop()
    if latencies:
        print(f"slow-clients: probe p50 {percentile(latencies, 0.5):.1f} ms, p99 {percentile(latencies, 0.99):.1f} ms, "
              f"max {max(latencies):.1f} ms; {unanswered} of 500 unanswered within 5 s")
    else:
        print(f"slow-clients: no probe answered within 5 s ({unanswered} of 500)")


async def burst(build):
    server = Server(build)

    async def one(i):
        start = time.monotonic()
        try:
            reader, writer = await asyncio.wait_for(asyncio.open_connection(
                "127.0.0.1", server.port, local_addr=(f"127.0.0.{10 + i % 40}", 0)), 10)
        except (OSError, asyncio.TimeoutError):
            return None, False
        took = time.monotonic() - start
        try:
            writer.write(request_bytes("GET", f"{API}account?userId=1"))
            await writer.drain()
            await asyncio.wait_for(read_reply(reader), 20)
            answered = True
        except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError):
            answered = False
        writer.close()
        return took, answered

    results = await asyncio.gather(*(one(i) for i in range(1000)))
    server.stop()
    slow = sum(1 for took, _ in results if took is not None and took >= 0.9)
    failed = sum(1 for took, _ in results if took is None)
    answered = sum(1 for _, ok in results if ok)
    print(f"burst: 1000 connections at once: {slow} took 1 s or more to connect, {failed} failed, "
          f"{answered} answered")


async def logins(build):
    server = Server(build, ["--set", "limit_logins_per_address=off"])
    await register(server, "victim@example.com", "right-password")

    async def attempt(i):
        body = f'{{"account":"victim@example.com","pwd":"wrong{i}"}}'
        try:
            return (await exchange(server.port, request_bytes("POST", API + "login", body),
                                   source=f"127.0.0.{10 + i % 40}", timeout=60))[1]
        except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError) as error:
            return f"no reply: {error!r}"

    replies = await asyncio.gather(*(attempt(i) for i in range(200)))
    server.stop()
    checked = sum("wrong account or password" in r for r in replies)
    limited = sum("too many attempts" in r for r in replies)
    print(f"logins: 200 parallel wrong passwords: {checked} checked (limit 10), {limited} refused by the limit, "
          f"{200 - checked - limited} other")


async def mint(build):
    server = Server(build)
    token, user = await register(server, "minter@example.com", "password")
    counts = {}

    async def worker(amount, deadline):
        data = request_bytes("POST", API + "addGold", f'{{"gold":{amount},"userId":"{user}"}}',
                             [f"Authorization: Bearer {token}"])
        reader, writer = await asyncio.open_connection("127.0.0.1", server.port)
        while time.monotonic() < deadline:
            writer.write(data)
            await writer.drain()
            _, reply = await read_reply(reader)
            key = (amount, "credited" if '"status":"success"' in reply else "refused")
            counts[key] = counts.get(key, 0) + 1
        writer.close()

    for amount in (100000, 4500):
        deadline = time.monotonic() + 5
        await asyncio.gather(*(worker(amount, deadline) for _ in range(8)))
    _, reply = await exchange(server.port, request_bytes("GET", f"{API}account?userId={user}",
                                                         headers=[f"Authorization: Bearer {token}"]))
    server.stop()
    gold = re.search(r'"gold":(\d+)', reply).group(1)
    summary = ", ".join(f"{amount}: {counts.get((amount, 'credited'), 0)} credited, "
                        f"{counts.get((amount, 'refused'), 0)} refused" for amount in (100000, 4500))
    print(f"mint: addGold from 8 connections, 5 s per amount: {summary}; balance {gold}")


async def enumerate_accounts(build):
    server = Server(build)
    await register(server, "known@example.com", "password")
    queue = [request_bytes("GET", f"{API}getCode?account=known@example.com") for _ in range(2000)]
    queue += [request_bytes("POST", API + "retrievePassword", f"email=probe{i}@example.com&userId=",
                            content_type="application/x-www-form-urlencoded") for i in range(2000)]
    telling = {"getCode": 0, "retrievePassword": 0}
    start = time.monotonic()

    async def worker():
        reader, writer = await asyncio.open_connection("127.0.0.1", server.port)
        while queue:
            data = queue.pop()
            writer.write(data)
            await writer.drain()
            _, reply = await read_reply(reader)
            if "too many connections" in reply:
                break
            if "already registered" in reply:
                telling["getCode"] += 1
            elif "no account with this" in reply:
                telling["retrievePassword"] += 1
        writer.close()

    await asyncio.gather(*(worker() for _ in range(25)))
    took = time.monotonic() - start
    server.stop()
    print(f"enumerate: 4000 requests in {took:.2f} s: {telling['getCode']} getCode and "
          f"{telling['retrievePassword']} retrievePassword replies told whether an address is registered")


SCENARIOS = {"header-flood": header_flood, "slow-clients": slow_clients, "burst": burst, "logins": logins,
             "mint": mint, "enumerate": enumerate_accounts}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("scenarios", nargs="+", choices=[*SCENARIOS, "all"])
    arguments = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(max(soft, 4096), hard), hard))
    for name in SCENARIOS if "all" in arguments.scenarios else arguments.scenarios:
        asyncio.run(SCENARIOS[name](arguments.build))


if __name__ == "__main__":
    main()
