#!/usr/bin/env bash
# The Linux and the Windows kvmailctl on one Mail Directory, as an office
# of both kinds of machine has it: the Windows program runs under wine64
# and sees the same folder as Z:.
#   exchange  plain, scrambled and non-ASCII mail both ways; read, delete;
#             the store checked from both sides
#   busy      one side holds a mailbox: the other refuses cleanly without
#             --yes and waits with it
#   burst     senders of both systems at once into one mailbox while its
#             owner deletes: nothing lost, torn or duplicated
# Prints one line of figures per part; exits 0 when all hold, 77 when the
# Windows program or wine is missing.
#
# Usage: cross_system.sh LINUX_KVMAILCTL WINDOWS_KVMAILCTL_EXE LINUX_HELPER WINDOWS_HELPER_EXE
set -u
lin=$1
win=$2
linhelper=$3
winhelper=$4
wine=${KVMAIL_WINE:-/usr/lib/wine/wine64}
[ -x "$wine" ] || { echo "cross: skipped (no $wine)"; exit 77; }
[ -f "$win" ] || { echo "cross: skipped (no $win: build the windows preset)"; exit 77; }

export WINEDEBUG=-all
win=$(realpath "$win")
winhelper=$(realpath "$winhelper")
export WINEPREFIX=${WINEPREFIX:-$(dirname "$(dirname "$win")")/wine}
# UTF-8 on the command line, as users of both systems type it.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d /tmp/kvmail-cross.XXXXXX)
mail=$work/mail
mkdir -p "$mail" "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config
# One wine server for every start, kept until the end.
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=$(dirname "$wine")/wineserver64
"$server" -p10 </dev/null >/dev/null 2>&1  # stays 10 s after the last program
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
failed=0
fail() { echo "cross: $*"; failed=1; }

# The registry as both systems' copies keep it: Windows-1252, CR LF.
printf '[USERS]\r\nALICE=\r\nBOB=\r\nJOS\xc9=\r\n' >"$mail/MASTER.INI"

L() { "$lin" --maildir "$mail" "$@"; }
W() { "$wine" "$win" --maildir "Z:$mail" "$@"; }

# --- exchange -------------------------------------------------------------
printf 'Dear Bob,\ncaf\xc3\xa9 at noon?\n' | L --user ALICE send --subject Lunch BOB || fail "Linux send failed"
printf 'the code is 42\n' | W --user ALICE send --encrypt --subject Secret BOB || fail "Windows send failed"
printf 'hola\n' | W --user BOB send --subject Hola 'JOSÉ' || fail "Windows send to JOSÉ failed"
printf 'back to you\n' | L --user 'JOSÉ' send --encrypt --subject Reply BOB || fail "Linux send from JOSÉ failed"
wl=$(W --user BOB list) || fail "Windows list failed"
ll=$(L --user BOB list) || fail "Linux list failed"
[ "$wl" = "$ll" ] || fail "the two lists differ: Windows: $wl / Linux: $ll"
[ "$(grep -c . <<<"$ll")" -eq 3 ] || fail "BOB should have 3 messages: $ll"
read0=$(W --user BOB read 0) ; [ "$read0" = "$(printf 'Dear Bob,\ncafé at noon?')" ] || fail "Windows read of Linux mail: $read0"
read1=$(L --user BOB read 1) ; [ "$read1" = "the code is 42" ] || fail "Linux read of Windows scrambled mail: $read1"
read2=$(W --user BOB read 2) ; [ "$read2" = "back to you" ] || fail "Windows read of Linux scrambled mail: $read2"
jl=$(L --user 'JOSÉ' list) ; grep -q $'\tBOB\tHola$' <<<"$jl" || fail "JOSÉ's list on Linux: $jl"
[ "$(L --user 'JOSÉ' read 0)" = "hola" ] || fail "Linux read of Windows mail to JOSÉ"
W --user BOB delete 0 >/dev/null || fail "Windows delete failed"
L --user BOB delete 0 >/dev/null || fail "Linux delete failed"
[ "$(L --user BOB list | cut -f5)" = "Reply" ] || fail "after two deletions BOB should keep Reply"
L check --store >"$work/check.lin" 2>&1 || { fail "Linux check --store found damage:"; cat "$work/check.lin"; }
W check --store >"$work/check.win" 2>&1 || { fail "Windows check --store found damage:"; cat "$work/check.win"; }
msgs=$(ls "$mail" | grep -c '\.MSG$')
echo "exchange: 4 sent both ways (2 scrambled, 2 to or from JOSÉ), 2 deleted one on each side, $msgs texts left; the lists agree; check --store clean on both"

# --- busy -----------------------------------------------------------------
busy() {  # busy HOLDER_KIND: the other side sends while HOLDER holds BOB's mailbox
  local holder=$1 ready=$work/ready-$1 pid start took out status
  rm -f "$ready"
  if [ "$holder" = linux ]; then
    "$linhelper" hold "$mail" BOB 6000 "$ready" &
  else
    "$wine" "$winhelper" hold "Z:$mail" BOB 6000 "Z:$ready" &
  fi
  pid=$!
  for _ in $(seq 200); do [ -e "$ready" ] && break; sleep 0.05; done
  [ -e "$ready" ] || { fail "the $holder holder did not start"; kill "$pid"; return; }
  local send=L
  [ "$holder" = linux ] && send=W
  out=$(echo x | $send --user ALICE send --subject Refused BOB 2>&1)
  status=$?
  [ $status -eq 1 ] && grep -q "Mail to BOB was not sent." <<<"$out" || fail "without --yes, a send into a held mailbox ($holder holding) said: $status $out"
  start=$(date +%s)
  out=$(echo x | $send --user ALICE --yes send --subject Waited BOB 2>&1)
  status=$?
  took=$(( $(date +%s) - start ))
  [ $status -eq 0 ] || fail "with --yes, a send into a held mailbox ($holder holding) said: $status $out"
  wait "$pid" || fail "the $holder holder failed"
  echo "busy: $holder holding BOB's mailbox: the other side refused without --yes (status 1) and sent with --yes after ${took}s"
}
busy linux
busy windows
for s in Refused; do L --user BOB list | grep -q $'\t'"$s"'$' && fail "a refused send was delivered"; done
[ "$(L --user BOB list | grep -c $'\tWaited$')" -eq 2 ] || fail "both waiting sends should be delivered once"

# --- burst ----------------------------------------------------------------
for _ in 1 2 3; do L --user BOB delete 0 >/dev/null || fail "clearing BOB's mailbox failed"; done
per=${KVMAIL_CROSS_EACH:-5}
senders=${KVMAIL_CROSS_SENDERS:-4}
sent=$((2 * senders * per))
deleted=$work/deleted
: >"$deleted"
pids=()
for n in $(seq "$senders"); do
  ( for i in $(seq "$per"); do echo "L$n-$i" | L --user ALICE --yes send --subject "L$n-$i" BOB >/dev/null 2>>"$work/errors"; done ) &
  pids+=($!)
  ( for i in $(seq "$per"); do echo "W$n-$i" | W --user ALICE --yes send --subject "W$n-$i" BOB >/dev/null 2>>"$work/errors"; done ) &
  pids+=($!)
done
# The owner deletes the first message again and again meanwhile (Linux
# and Windows in turn), writing down what each deletion took.
owner() {
  local side=L
  while :; do
    local first
    first=$($side --user BOB list 2>/dev/null | head -1 | cut -f5)
    if [ -n "$first" ] && $side --user BOB delete 0 >/dev/null 2>&1; then
      echo "$first" >>"$deleted"
    fi
    [ -e "$work/stop" ] && break
    [ $side = L ] && side=W || side=L
  done
}
owner &
ownerpid=$!
for p in "${pids[@]}"; do wait "$p"; done
touch "$work/stop"
wait "$ownerpid"
L --user BOB list | cut -f5 | grep -E '^[LW][0-9]+-[0-9]+$' >"$work/kept"
sort "$deleted" "$work/kept" >"$work/all"
lost=0
for n in $(seq "$senders"); do for i in $(seq "$per"); do for s in L W; do
  grep -qx "$s$n-$i" "$work/all" || lost=$((lost + 1))
done; done; done
dups=$(uniq -d "$work/all" | grep -c .)
torn=0
L check --store >"$work/check.burst" 2>&1 || { torn=1; cat "$work/check.burst"; }
W check --store >"$work/check.burst.win" 2>&1 || { torn=1; cat "$work/check.burst.win"; }
texts=$(ls "$mail" | grep -c '\.MSG$')
records=$(( $(stat -c %s "$mail/BOB.LST") / 151 ))
echo "burst: $sent sent by $senders Linux and $senders Windows senders at once, $(grep -c . "$deleted") deleted by the owner from both sides meanwhile; $(grep -c . "$work/kept") kept, $lost lost, $dups duplicated, check --store $([ $torn -eq 0 ] && echo clean || echo FOUND DAMAGE); $records records in BOB's mailbox"
[ $lost -eq 0 ] && [ "$dups" -eq 0 ] && [ $torn -eq 0 ] || failed=1
[ -s "$work/errors" ] && { echo "cross: what the senders said:"; sort -u "$work/errors" | head -5; }

[ $failed -eq 0 ] || echo "cross: FAILED"
exit $failed
