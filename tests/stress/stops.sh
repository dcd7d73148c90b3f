#!/usr/bin/env bash
# Lock holders stalled between two calls, on a share seen through two
# mounts as two machines see it.  Each copy is a real process stopped just
# before a chosen call (the test build's KVMAIL_FAULTS=CALL:N:STOP); while
# it stands, other copies work through the other mount; then it goes on.
# The cases:
#   lease     a sender stalled holding BOB's lock, past the time a lock
#             lasts: another copy breaks the lock and delivers; the stalled
#             one must then write nothing, and its release must leave the
#             lock a third copy holds by then
#   making    a sender stalled while making its lock: others are not held
#             up by it, and it removes nothing of theirs when it goes on
#   breakers  two copies judged one stale lock without OWNER, then stalled
#             before moving it aside: the second must not take away the
#             lock a third copy is making by then (it has no OWNER yet
#             either)
#   size      a sender (and a deletion) stalled before its lock while
#             others deliver through the other mount: what it writes rests
#             on the size the server gives under the lock, not on a cache
#   ahead     a lock dated far in the future (a clock set back, a backup
#             restored) is reported, and broken by the next copy
# After each case the store is checked from the server's side: no message
# reported sent is lost, duplicated or shows another's text, and a send
# that stalled past its lock said so.  The stop points are found by
# stopping a send at each call in turn and looking at what it holds, so
# that they follow the program's own order of calls.
#
# Usage: stops.sh NAME KVMAILCTL STORE_CHECK ROOT VIEW1 VIEW2
# One line per case, prefixed with NAME; exit status 1 when any failed.
set -u
label=$1
ctl=$2
check=$3
root=$4
view1=$5
view2=$6
failed=0
work=$(mktemp -d)
trap 'pkill -KILL -P $$ 2>/dev/null; rm -rf "$work"' EXIT
export LC_ALL=C XDG_CONFIG_HOME=$work/config KVMAIL=
# A lock lasts 4 seconds here instead of a minute (test builds only).
export KVMAIL_LOCK_STALE_SECONDS=4
unset KVMAIL_LOCK_DIRECTORIES KVMAIL_FAULTS

# fresh CASE: an empty Mail Directory with ALICE and BOB, seen through both
# mounts.
fresh() {
  # A name never used before: a client may remember a folder of the same
  # name removed on the server.
  name=$1-$(date +%s%N)
  dir=$root/$name
  mkdir -p "$dir"
  printf '[USERS]\r\nALICE=\r\nBOB=\r\n' >"$dir/MASTER.INI"
  expected=$work/$1.expected
  unknown=$work/$1.unknown
  : >"$expected"
  : >"$unknown"
  local view
  for view in "$view1" "$view2"; do
    for _ in $(seq 100); do [ -f "$view/$name/MASTER.INI" ] && break; sleep 0.1; done
  done
  notes=()
}

# send VIEW SUBJECT: a message from ALICE to BOB through VIEW, noted as
# expected when it was reported sent and as unknown otherwise.
send() {
  if "$ctl" --maildir "$1/$name" --user ALICE --yes send --subject "$2" BOB <<<"text of $2" >"$work/$2.out" 2>&1; then
    echo "$2" >>"$expected"
  else
    echo "$2" >>"$unknown"
  fi
}

# stopped FAULTS VIEW ARGS...: starts kvmailctl through VIEW with FAULTS
# armed and waits until it stands stopped (pid in $stoppedPid); returns 1
# when it ended first.
stopped() {
  local faults=$1 view=$2
  shift 2
  KVMAIL_FAULTS=$faults "$ctl" --maildir "$view/$name" --yes "$@" >"$work/stopped.$BASHPID.$RANDOM.out" 2>&1 &
  stoppedPid=$!
  local state
  for _ in $(seq 300); do
    state=$(ps -o stat= -p "$stoppedPid" 2>/dev/null) || return 1
    [[ $state == T* ]] && return 0
    sleep 0.02
  done
  return 1
}

# stopped_send FAULTS VIEW SUBJECT: a send to BOB stopped at FAULTS.
stopped_send() {
  stopped "$1" "$2" --user ALICE send --subject "$3" BOB <<<"text of $3"
}

# goes_on PID SUBJECT: continues a stopped send and notes its outcome.
goes_on() {
  kill -CONT "$1"
  if wait "$1"; then echo "$2" >>"$expected"; else echo "$2" >>"$unknown"; fi
}

# owner_pid LOCK: the process named in the lock's OWNER, or nothing.
owner_pid() {
  local owner=()
  read -r -a owner 2>/dev/null <"$1/OWNER" || return 0
  echo "${owner[1]:-}"
}

# find_stop CALL TEST: the first N at which a send through view 1 stopped
# before its Nth CALL satisfies TEST (a command, run while it stands, with
# $stoppedPid set); empty when none does.  As in every case, one message is
# in BOB's mailbox before.
find_stop() {
  local call=$1 test=$2 n
  for n in $(seq 1 60); do
    fresh probe
    send "$view1" first
    if ! stopped_send "$call:$n:STOP" "$view1" probe; then
      wait "$stoppedPid" 2>/dev/null
      break
    fi
    if $test; then
      kill -KILL "$stoppedPid"; wait "$stoppedPid" 2>/dev/null
      echo "$n"
      return
    fi
    kill -KILL "$stoppedPid"; wait "$stoppedPid" 2>/dev/null
  done
}

holds_bob() { [ "$(owner_pid "$dir/BOB.LST.LCK")" = "$stoppedPid" ]; }
# A lock directory of BOB's made but not yet owned, under its own name or
# under a private one.
making_bob() {
  local made
  for made in "$dir"/BOB.LST.LCK "$dir"/BOB.LST.LCK.*.NEW; do
    [ -d "$made" ] && [ -z "$(ls -A "$made")" ] && return 0
  done
  return 1
}
# The sender's text made, and no lock of any kind standing.
before_bob() {
  local texts=("$dir"/*.MSG)
  ((${#texts[@]} >= 2)) && ! compgen -G "$dir/*.LCK*" >/dev/null
}
planted_stale() {
  mkdir -p "$dir/BOB.LST.LCK"
  touch -d '-1 minute' "$dir/BOB.LST.LCK"
  planted=$(stat -c %i "$dir/BOB.LST.LCK")
}
still_planted() { [ "$(stat -c %i "$dir/BOB.LST.LCK" 2>/dev/null)" = "$planted" ]; }

# verdict CASE: the store checked from the server's side, and the case's
# own notes.
verdict() {
  "$ctl" --maildir "$view1/$name" --user BOB list >/dev/null 2>&1  # the owner's look drops dangling records
  local line status=0
  line=$("$check" "$dir" BOB "$expected" "$unknown") || status=1
  ((${#notes[@]})) && status=1
  local said=
  ((${#notes[@]})) && said="; $(IFS=';' && echo "${notes[*]}" | sed 's/;/; /g')"
  echo "$label $1: $line$said"
  if [ $status -ne 0 ]; then
    echo "$label $1: FAILED"
    failed=1
  fi
}

holding=$(find_stop stat holds_bob)
making=$(find_stop create making_bob)
before=$(find_stop mkdir before_bob)
if [ -z "$holding" ] || [ -z "$making" ] || [ -z "$before" ]; then
  echo "$label stops: FAILED (no stop point found: holding '${holding}' making '${making}' before '${before}')"
  exit 1
fi
echo "$label stops: holding at stat $holding, making at create $making, before the lock at mkdir $before"

# lease
fresh lease
send "$view1" first
stopped_send "stat:$holding:STOP" "$view1" stalled || notes+=("the stalled sender did not stop")
x=$stoppedPid
sleep 5
send "$view2" "after the lease"
stopped_send "stat:$holding:STOP" "$view2" "holds it now" || notes+=("the third sender did not stop")
z=$stoppedPid
holds=$(owner_pid "$dir/BOB.LST.LCK")
goes_on "$x" stalled
grep -qxF stalled "$expected" && notes+=("the stalled sender reported its message sent")
[ "$(owner_pid "$dir/BOB.LST.LCK")" = "$holds" ] && [ -n "$holds" ] ||
  notes+=("the stalled sender's release took away the lock of another")
goes_on "$z" "holds it now"
verdict lease

# making
fresh making
send "$view1" first
stopped_send "create:$making:STOP" "$view1" "making its lock" || notes+=("the sender did not stop")
x=$stoppedPid
start=$(date +%s%N)
send "$view2" "not held up"
waited=$((($(date +%s%N) - start) / 1000000))
((waited < 4000)) || notes+=("a lock being made held another sender up for $waited ms")
goes_on "$x" "making its lock"
send "$view2" "after both"
verdict making

# breakers: the last rename before which the stale lock still stands is
# the one that moves it aside.
breakAt=$(
  found=
  for n in $(seq 1 20); do
    fresh probe
    send "$view1" first
    planted_stale
    stopped_send "rename:$n:STOP" "$view1" probe || break
    still_planted || break
    found=$n
    kill -KILL "$stoppedPid"; wait "$stoppedPid" 2>/dev/null
  done
  kill -KILL "$stoppedPid" 2>/dev/null; wait "$stoppedPid" 2>/dev/null
  echo "$found"
)
fresh breakers
send "$view1" first
planted_stale
if [ -z "$breakAt" ]; then
  notes+=("no stop point before a lock is moved aside")
else
  stopped_send "rename:$breakAt:STOP" "$view1" "first breaker" || notes+=("the first breaker did not stop")
  x=$stoppedPid
  stopped_send "rename:$breakAt:STOP" "$view2" "second breaker" || notes+=("the second breaker did not stop")
  y=$stoppedPid
  goes_on "$x" "first breaker"
  # A third copy is making its lock, which has no OWNER yet, as the stale
  # one had none.
  stopped_send "create:$making:STOP" "$view1" "fresh taker" || notes+=("the fresh taker did not stop")
  z=$stoppedPid
  kill -CONT "$y"
  sleep 2
  making_bob || notes+=("the second breaker took away a lock being made")
  goes_on "$z" "fresh taker"
  if wait "$y"; then echo "second breaker" >>"$expected"; else echo "second breaker" >>"$unknown"; fi
fi
verdict breakers

# size
fresh size
send "$view1" "first"
stopped_send "mkdir:$before:STOP" "$view1" "stalled before its lock" || notes+=("the sender did not stop")
x=$stoppedPid
send "$view2" "meanwhile 1"
send "$view2" "meanwhile 2"
goes_on "$x" "stalled before its lock"
stopped mkdir:1:STOP "$view1" --user BOB delete 0 || notes+=("the deletion did not stop")
d=$stoppedPid
send "$view2" "during the deletion"
kill -CONT "$d"
if wait "$d"; then grep -vxF first "$expected" >"$expected.new"; mv "$expected.new" "$expected"; echo first >>"$unknown"; fi
verdict size

# ahead
fresh ahead
for lock in BOB.LST.LCK MSGNAMES.LCK; do
  mkdir "$dir/$lock"
  echo "otherbox 4242 2099-01-01T00:00:00 otherbox-4242-0-x" >"$dir/$lock/OWNER"
  touch -d 2099-01-01 "$dir/$lock/OWNER" "$dir/$lock"
done
"$ctl" --maildir "$view1/$name" check --store >"$work/ahead.check" 2>&1
[ "$(grep -c 'a lock dated ahead' "$work/ahead.check")" -eq 2 ] || notes+=("the check did not report both locks dated ahead")
start=$(date +%s%N)
send "$view2" "past a lock dated ahead"
waited=$((($(date +%s%N) - start) / 1000000))
grep -qxF "past a lock dated ahead" "$expected" || notes+=("a lock dated ahead refused a send")
((waited < 5000)) || notes+=("a lock dated ahead held a send up for $waited ms")
verdict ahead

exit $failed
