#!/bin/sh
# scripts/run-local on a copy of the checkout in a temporary folder, with a
# stand-in for the app that signs a new account up through the generated
# configuration and looks at the cluster's socket. Checks: the sign-up gets
# a session at once, nobody but the cluster's owner reaches the socket,
# nothing keeps running after the app quits, a second start reuses the
# cluster and its accounts, a cluster whose initdb never finished is made
# again, and (as root) a checkout postgres cannot enter still starts.
# Usage: run_local_test.sh <source folder>
set -eu

SOURCE=$(cd "$1" && pwd)
PY=/usr/bin/python3
WORK=$(mktemp -d /tmp/travik-run-local-test-XXXXXX)
chmod 755 "$WORK"  # the "open" checkout below is one postgres may enter
failures=0
private_cluster=""
cleanup() {
  left=$(ps -eo pid=,args= | grep "$WORK" | grep -v grep | awk '{print $1}') || true
  if [ -n "$left" ]; then kill $left 2>/dev/null || true; fi
  if [ -n "$private_cluster" ]; then rm -rf "$private_cluster"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A checkout of the pieces run-local needs, under `parent`.
make_checkout() {
  mkdir -p "$1/repo/scripts" "$1/repo/app"
  cp -r "$SOURCE/backend" "$1/repo/"
  cp -r "$SOURCE/app/starter_decks" "$1/repo/app/"
  cp "$SOURCE/scripts/run-local" "$1/repo/scripts/"
}

# The app's stand-in: signs `address` up (or in, once it exists) and notes
# what it found in $WORK/seen.
cat >"$WORK/app" <<'APP'
#!/bin/sh
config=${1#-backendConfig=}
/usr/bin/python3 - "$config" "$ADDRESS" "$MODE" >"$WORK/seen" <<'PY'
import json, sys, urllib.request
config = json.load(open(sys.argv[1]))
url, key, address, mode = config["SupabaseURL"], config["SupabaseAnonKey"], sys.argv[2], sys.argv[3]
path = "/auth/v1/signup" if mode == "signup" else "/auth/v1/token?grant_type=password"
request = urllib.request.Request(url + path, method="POST",
                                 data=json.dumps({"email": address, "password": "correct horse"}).encode(),
                                 headers={"apikey": key, "Content-Type": "application/json"})
try:
    with urllib.request.urlopen(request, timeout=30) as answer:
        session = json.load(answer)
    print("session" if session.get("access_token") else "no-session")
except Exception as error:
    print("refused", error)
PY
socket=$(sed -n 's/.*"dsn": "host=\([^ ]*\) .*/\1/p' "$(dirname "$config")/settings.json")
echo "socket-mode $(stat -c %a "$socket")" >>"$WORK/seen"
if [ "$(id -u)" -eq 0 ]; then
  if runuser -u nobody -- /usr/lib/postgresql/15/bin/psql -X -h "$socket" -U travik -d travik -tAc "SELECT 1" \
       >/dev/null 2>&1; then echo "stranger-connects" >>"$WORK/seen"; fi
fi
APP
chmod +x "$WORK/app"
export WORK

# Runs run-local of the checkout in `parent`; its exit status.
run_local() {
  ADDRESS="$2" MODE="$3" TRAVIK_APP="$WORK/app" timeout 300 "$1/repo/scripts/run-local" >"$WORK/out" 2>&1
}

expect_seen() {
  grep -qx "$1" "$WORK/seen" || fail "$2 (saw: $(tr '\n' ' ' <"$WORK/seen"))"
}

nothing_left_running() {
  if ps -eo args= | grep "$1" | grep -v grep | grep -q .; then fail "$2: processes keep running"; fi
}

# A fresh checkout: sign-up, then a second start that finds the account.
mkdir -p "$WORK/open"
make_checkout "$WORK/open"
run_local "$WORK/open" learner@example.org signup || fail "the first start failed: $(cat "$WORK/out")"
expect_seen session "a sign-up gets a session at once"
expect_seen "socket-mode 700" "the socket folder is the owner's alone"
[ -f "$WORK/open/repo/build/backend/data/PG_VERSION" ] || fail "the cluster of a checkout postgres may enter is not in build/backend"
grep -qx stranger-connects "$WORK/seen" && fail "another user reaches the cluster"
nothing_left_running "$WORK/open" "after the first run"
run_local "$WORK/open" learner@example.org signin || fail "the second start failed: $(cat "$WORK/out")"
expect_seen session "the account made at the first start signs in at the second"
nothing_left_running "$WORK/open" "after the second run"

# A cluster whose initdb was cut short is made again.
rm -f "$WORK/open/repo/build/backend/data/PG_VERSION"
run_local "$WORK/open" again@example.org signup || fail "a half-made cluster is not made again: $(cat "$WORK/out")"
expect_seen session "a sign-up on the remade cluster"
nothing_left_running "$WORK/open" "after the remade cluster's run"

# As root, a checkout under a folder postgres cannot enter.
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$WORK/private"
  chmod 700 "$WORK/private"
  make_checkout "$WORK/private"
  run_local "$WORK/private" root@example.org signup || fail "a private checkout does not start: $(cat "$WORK/out")"
  expect_seen session "a sign-up from a private checkout"
  cluster=$(sed -n 's/.*(cluster in \(.*\))$/\1/p' "$WORK/out")
  private_cluster=$cluster
  case "$cluster" in
    "$(getent passwd postgres | cut -d: -f6)"/travik-run-local/*) ;;
    *) fail "the private checkout's cluster is not in postgres's home: $cluster" ;;
  esac
  nothing_left_running "$WORK/private" "after the private checkout's run"
fi

[ "$failures" -eq 0 ] && echo "run-local: all checks passed"
exit "$failures"
