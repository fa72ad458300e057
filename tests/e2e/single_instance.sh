#!/usr/bin/env bash
# The single-instance channel against other local users and lost links. A
# user "nobody" squats the socket names first: one in a world-writable
# XDG_RUNTIME_DIR, the old one in TMPDIR, and one in our own private folder
# (bound there before it changed user). Two starts at once end in one window
# and the squatters get nothing; a link with a password and cookies reaches
# Add URL through tandu-host while no command line of any Tandu process holds
# the secret; "nobody" cannot reach the window's socket; three links sent
# within one second while Add URL is open become three more downloads.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/downloads.sh"
source "$here/lib/browser.sh"
need Xvfb xdotool /usr/bin/python3 setpriv
bin=$(cd "$1" && pwd)
dir=$(mktemp -d)
trap 'kill ${xvfb:-} ${squatters[@]:-} 2>/dev/null; stop_program "$prog"; rm -rf "$dir"' EXIT
chmod 711 "$dir"
shared="$dir/shared" prog="$dir/prog"
mkdir -m 1777 "$shared"
export LC_ALL=C HOME="$dir/home" XDG_RUNTIME_DIR="$shared" TMPDIR="$shared"
mkdir -p "$HOME/.cache/tandu" "$prog/definitions" && chmod 700 "$HOME/.cache/tandu"
cp "$bin/tandu" "$bin/tandu-host" "$prog/"
printf '1.0\r\n4\r\n%s/\r\n512KB\r\n' "$dir" >"$prog/config.cfg"
start_xvfb "$dir"
name="tandu-${DISPLAY//[^a-zA-Z0-9]/_}.sock"

# A listener of user nobody at $1 that writes whatever reaches it to $2 (it
# binds first, so it can sit in our own folder too, then becomes nobody).
squat() {
    : >"$2" && chmod 666 "$2"
    /usr/bin/python3 - "$@" <<'PY' &
import os, socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
os.setgid(65534); os.setuid(65534)
server.listen(8)
while True:
    client, _ = server.accept()
    client.settimeout(2)
    try:
        data = client.recv(65536)
        client.sendall(b"OK\n")
    except OSError:
        data = b""
    open(sys.argv[2], "ab").write(data)
PY
    squatters+=($!)
}
squatters=()
squat "$HOME/.cache/tandu/$name" "$shared/own.got"
squat "$shared/$name" "$shared/runtime.got"
squat "$shared/Tandu Download Manager-$(id -u)-${DISPLAY//[^a-zA-Z0-9]/_}" "$shared/old.got"
sleep 0.5

title="Tandu Download Manager - Beta 1"
"$prog/tandu" & "$prog/tandu" &
wait_window "$title" shown
sleep 2
[ "$(xdotool search --name "^$title\$" | wc -l)" -eq 1 ] || fail "two starts at once opened $(xdotool search --name "^$title\$" | wc -l) windows"
ours=$(for pid in $(pgrep -x tandu); do [ "$(readlink "/proc/$pid/exe")" != "$prog/tandu" ] || echo "$pid"; done)
[ "$(echo "$ours" | wc -w)" -eq 1 ] || fail "tandu processes: $ours"

secret="secret-$RANDOM$RANDOM" cookie="cookie-$RANDOM$RANDOM"
frame() { printf "\\x$(printf %02x $((${#1} & 255)))\\x$(printf %02x $((${#1} >> 8)))\\x00\\x00%s" "$1"; }
hand() { frame "$1" | "$prog/tandu-host" chrome-extension://test/ | tail -c +5; }
[ "$(hand "{\"url\":\"http://u:$secret@127.0.0.1:9/a.zip\",\"cookies\":\"sid=$cookie\"}")" = '{"ok":true}' ] ||
    fail "the hand-off was not taken"
wait_window "Add URL to Download" shown
printf '%s\n%s\n' "$secret" "$cookie" >"$dir/secrets"
ps -eo args >"$dir/ps"
{ cat /proc/[0-9]*/cmdline 2>/dev/null || true; } | tr '\0' '\n' >"$dir/cmdlines"  # some end meanwhile
! grep -qF -f "$dir/secrets" "$dir/ps" "$dir/cmdlines" || fail "a command line holds the password or the cookie"
for got in "$shared"/*.got; do [ ! -s "$got" ] || fail "a squatter received: $(cat "$got")"; done

# Another user cannot even reach the window's socket.
socket=$(find "$HOME/.cache/tandu" -type s -name "$name")
nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
! "${nobody[@]}" /usr/bin/python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' "$socket" 2>/dev/null ||
    fail "nobody reached $socket"

# Three links in one second while Add URL is open: each opens in turn once it closes.
start=$(date +%s%N)
hands=()
for n in 1 2 3; do hand "{\"url\":\"http://127.0.0.1:9/$n.zip\"}" >"$dir/answer$n" & hands+=($!); done
wait "${hands[@]}"
[ $(( ($(date +%s%N) - start) / 1000000 )) -lt 1000 ] || fail "the three hand-offs took over a second"
[ "$(cat "$dir"/answer? | grep -o "{\"ok\":true}" | wc -l)" -eq 3 ] || fail "answers: $(cat "$dir"/answer?)"
for _ in 1 2 3 4; do
    wait_window "Add URL to Download" shown
    xdotool windowfocus --sync "$(window "Add URL to Download")" key Return
    sleep 0.5
done
[ "$(ls "$prog/definitions" | grep -vx list.order | tr '\n' ' ')" = "1.zip.def 2.zip.def 3.zip.def a.zip.cookies a.zip.def " ] ||
    fail "definitions: $(ls "$prog/definitions")"
[ "$(stat -c %a "$prog/definitions/a.zip.cookies")" = 600 ] || fail "the cookies are readable by others"
for got in "$shared"/*.got; do [ ! -s "$got" ] || fail "a squatter received: $(cat "$got")"; done
echo "ok: one window, no squatter reached, no secret on a command line, four links became four downloads"
