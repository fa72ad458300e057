#!/usr/bin/env bash
# tandu-cli get against real servers (nginx, python3 -m http.server), private
# host names, a test CA and a misbehaving server: every kind of link ends in
# an identical file, named as a browser names it, or a clear message within 60 s.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for lib in servers downloads tls; do source "$here/lib/$lib.sh"; done
build=$(cd "$1" && pwd)
require unshare ip nginx openssl python3 mount cmp timeout
enter_netns "$0" "$build"

work=$(mktemp -d /tmp/tandu-e2e-XXXXXX) && chmod 755 "$work"
trap 'stop_nginx "$work"; kill "${faults_pid:-0}" "${python_pid:-0}" 2>/dev/null; rm -rf "$work"' EXIT
use_hosts "127.0.0.1 good.test other.test"
mkdir -p "$work/www"
head -c 3000001 /dev/urandom >"$work/www/big.bin"
head -c 1000 /dev/urandom >"$work/www/file.bin"
start_nginx_tls "$work/www" "$work"
start_faults 8081
export SSL_CERT_FILE="$work/pki/ca.crt"
export TANDU_STALL_SECONDS=5  # the product waits 30 s; a silence is a silence
# The bytes faults.py serves for a size: the same formula, for cmp.
pattern() { python3 -c "import sys; n=$1; sys.stdout.buffer.write(bytes((i * 131 + i // 4099) & 255 for i in range(n)))"; }

# $1 case name, $2 URL, $3 connections. Runs get; status in $status, output in
# $work/$1.out and $work/$1.err, the file in $work/$1/.
get_url() {
    local name=$1 prog="$work/prog-$1" started=$SECONDS
    rm -rf "$prog" "${work:?}/$name" && mkdir -p "$work/$name"
    make_program "$build" "$prog"
    add_waiting "$prog" "$name" "$2" "$work/$name/" "$3"
    status=0
    timeout 70 "$prog/tandu-cli" get "$name" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    [ $((SECONDS - started)) -le 60 ] || fail "$name took $((SECONDS - started)) s"
    [ "$status" -ne 124 ] || fail "$name hung"
}
# $1 case name, $2 URL, $3 connections, $4 the file it must equal.
expect_file() {
    get_url "$1" "$2" "$3"
    [ "$status" -eq 0 ] || fail "$1 exited $status: $(cat "$work/$1.err")"
    cmp "$4" "$work/$1/$1" || fail "$1 differs"
    echo "ok: $1 ($2, $3 connections)"
}
# $1 case name, $2 URL, $3 text the message must hold.
expect_refusal() {
    get_url "$1" "$2" 4
    [ "$status" -ne 0 ] || fail "$1 was fetched"
    grep -qF -- "$3" "$work/$1.err" || fail "$1 said: $(cat "$work/$1.err")"
    [ -z "$(ls -A "$work/$1")" ] || fail "$1 left a file: $(ls "$work/$1")"
    echo "ok: $1 refused ($3)"
}

(cd "$work/www" && exec python3 -m http.server 8090 --bind 127.0.0.1 >/dev/null 2>&1) &
python_pid=$!
wait_for_port 8090
expect_file python http://good.test:8090/big.bin 4 "$work/www/big.bin"
expect_file agent http://good.test/agent/big.bin 4 "$work/www/big.bin"
expect_file https16 https://good.test/big.bin 16 "$work/www/big.bin"
expect_file port http://good.test:8080/big.bin 4 "$work/www/big.bin"
expect_file ipv6 "http://[::1]:8080/file.bin" 2 "$work/www/file.bin"
expect_file up http://good.test/up 4 "$work/www/file.bin"
expect_file hops http://good.test:8081/redirect/9 4 <(pattern 1000)
expect_file password http://someone:s3cret@good.test:8080/big.bin 4 "$work/www/big.bin"
! grep -q s3cret "$work/password.out" "$work/password.err" "$work/prog-password/header.dat" \
    2>/dev/null || fail "the password was shown"
pattern 3000001 >"$work/pattern"
expect_file head405 http://good.test:8081/head405/3000001 4 "$work/pattern"
expect_file nolength http://good.test:8081/nolength/3000001 4 "$work/pattern"
expect_file chunked http://good.test:8081/chunked/3000001 4 "$work/pattern"
expect_file busy http://good.test:8081/busy/3000001 4 "$work/pattern"
expect_file reset http://good.test:8081/reset/3000001 8 "$work/pattern"
grep -q "retrying piece" "$work/reset.out" || fail "no retry was shown"
expect_file mute http://good.test:8081/mute/3000001 2 "$work/pattern"

# Names as a browser gives them: chosen when added, or by the server's answer.
names=$work/names && mkdir -p "$names" && make_program "$build" "$work/prog-names"
cp "$work/www/file.bin" "$work/www/résumé final 2026.pdf"
for url in "http://good.test/r%C3%A9sum%C3%A9%20final%202026.pdf" \
    "http://good.test/file.bin?token=abc123&expires=1767225600" \
    "http://good.test:8080/big.bin#sha256=5f2b0e" "http://good.test:8081/disposition/1000?id=7"; do
    "$work/prog-names/tandu-cli" add "$url" -d "$names" -n 4 >/dev/null
done
"$work/prog-names/tandu-cli" get --all >/dev/null 2>"$work/names.err" || fail "names: $(cat "$work/names.err")"
[ "$(ls "$names" | tr '\n' '|')" = "big.bin|file.bin|report.pdf|résumé final 2026.pdf|" ] ||
    fail "names: $(ls "$names")"
cmp "$work/www/file.bin" "$names/résumé final 2026.pdf" || fail "résumé differs"
echo "ok: names as a browser gives them"

expect_refusal wrongname https://other.test/big.bin "no alternative certificate subject name matches"
expect_refusal rogue https://good.test:8443/big.bin "unable to get local issuer certificate"
expect_refusal down https://good.test/down "Refused a redirect from https to http"
expect_refusal loop http://good.test:8081/redirect/11 "More than 10 redirects"
expect_refusal silent http://good.test:8081/silent "for 5 seconds"
expect_refusal missing http://good.test/gone.bin "This URL cannot be downloaded."
