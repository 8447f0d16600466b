#!/usr/bin/env bash
# Load figure for the game server: requests per second and latency percentiles of login and
# consumeGold with 50 concurrent clients (wrk), and the server's peak memory (VmHWM).
# Production password cost (interactive Argon2id), rate limits off, only 127.0.0.1.
#
#   bench/server/run.sh [BUILD_DIR] [SECONDS]     (defaults: build, 10)
#   SERVER_FLAGS="--database-sync normal --hash-concurrency 4" bench/server/run.sh
#
# Needs wrk and curl (apt-get install wrk curl).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
connections=50
users=50
binary=$build/server/crateline-server
for tool in wrk curl; do
  command -v "$tool" >/dev/null || { echo "bench/server/run.sh: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done
[ -x "$binary" ] || { echo "bench/server/run.sh: no $binary (build first)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

HOME=$work "$binary" --port 0 --data-dir "$work/data" --log-level info \
  --set limit_codes_per_account=off --set limit_codes_per_address=off \
  --set limit_login_failures_per_account=off --set limit_logins_per_address=off \
  ${SERVER_FLAGS:-} >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/server.log" 2>/dev/null && break
  sleep 0.05
done
port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/server.log" | head -1 | sed 's/.*://' || true)
[ -n "$port" ] || { echo "server did not start:"; cat "$work/server.log"; exit 1; }
base=http://127.0.0.1:$port/api/client/v1/user
echo "server pid $server_pid on port $port; creating $users accounts..."

accounts_lua="" sessions_lua=""
for i in $(seq $users); do
  account="bench$i@example.com"
  curl -sf -H "appId: 100001" "$base/getCode?account=$account" >/dev/null
  code=$(grep -l "^To: $account\$" "$work/data/outbox/"*.txt | xargs grep -h "^Code: " | tail -1 | cut -d' ' -f2)
  reply=$(curl -sf -H "appId: 100001" -H "Content-Type: application/json" \
    -d "{\"account\":\"$account\",\"code\":\"$code\",\"pwd\":\"password$i\"}" "$base/register")
  token=$(sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p' <<<"$reply")
  user=$(sed -n 's/.*"userId":"\([0-9]*\)".*/\1/p' <<<"$reply")
  [ -n "$token" ] && [ -n "$user" ] || { echo "registration failed: $reply"; exit 1; }
  curl -sf -H "appId: 100001" -H "Authorization: Bearer $token" -H "Content-Type: application/json" \
    -d "{\"gold\":100000,\"userId\":\"$user\"}" "$base/addGold" >/dev/null
  accounts_lua+="{\"$account\",\"password$i\"},"
  sessions_lua+="{\"$token\",\"$user\"},"
done

common_lua='
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args) failures = 0; counter = math.random(1000) end
function response(status, headers, body)
  if status ~= 200 or not string.find(body, "\"status\":\"success\"", 1, true) then
    failures = failures + 1
    if failures == 1 then print("first refusal: " .. body) end
  end
end
function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(threads) do total = total + t:get("failures") end
  io.write(string.format("replies that were not \"success\": %d of %d\n", total, summary.requests))
end'

cat >"$work/login.lua" <<LUA
local accounts = {$accounts_lua}
$common_lua
function request()
  counter = counter + 1
  local a = accounts[counter % #accounts + 1]
  return wrk.format("POST", "/api/client/v1/user/login",
    {["appId"] = "100001", ["Content-Type"] = "application/json"},
    '{"account":"' .. a[1] .. '","pwd":"' .. a[2] .. '"}')
end
LUA

cat >"$work/consume.lua" <<LUA
local sessions = {$sessions_lua}
$common_lua
function request()
  counter = counter + 1
  local s = sessions[counter % #sessions + 1]
  return wrk.format("POST", "/api/client/v1/user/consumeGold",
    {["appId"] = "100001", ["Content-Type"] = "application/json", ["Authorization"] = "Bearer " .. s[1]},
    '{"gold":1,"userId":"' .. s[2] .. '"}')
end
LUA

for kind in login consume; do
  echo
  echo "== $kind: $connections connections, ${seconds}s =="
  wrk -t4 -c$connections -d${seconds}s --timeout 10s --latency -s "$work/$kind.lua" "http://127.0.0.1:$port" \
    | grep -v "^  Thread Stats\|^    Req/Sec"
done

echo
grep -E "VmHWM|VmRSS" "/proc/$server_pid/status"
