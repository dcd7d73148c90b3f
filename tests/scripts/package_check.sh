#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh builds:
#   1. lintian finds nothing, not even information or pedantic tags; the
#      desktop entry and the metainfo validate;
#   2. installed into a scratch root (dpkg --root), kvmailctl answers
#      --help, sends and lists, and each manual page reads with man -l;
#   3. as root with apt: installed for real, every dependency resolved, the
#      program started from /usr/bin under Xvfb opens its help window and
#      checks spelling with the installed dictionary; removed (purged), it
#      leaves none of its files behind, and the user's own stay.
# Ends with 1 on the first fault, saying which; part 3 is skipped with a
# line where it cannot run (not root, no apt-get, no X server).
#
#   package_check.sh DEB
set -uo pipefail
deb=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../support/desktop.sh
. "$root/tests/support/desktop.sh"
use_scratch
fail() { echo "FAILED: $*"; exit 1; }

# 1. The package's own checks.
tags=$(lintian --allow-root --info --display-info --pedantic "$deb" 2>&1 | grep -v '^running with root privileges')
[ -z "$tags" ] || fail "lintian says:"$'\n'"$tags"
echo "lintian: nothing to say (info and pedantic tags shown)"
mkdir -p "$work/contents"
dpkg-deb -x "$deb" "$work/contents"
desktop=$(ls "$work"/contents/usr/share/applications/*.desktop)
metainfo=$(ls "$work"/contents/usr/share/metainfo/*.metainfo.xml)
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -qE '^[EW]:' <<<"$out" && fail "appstreamcli validate: $out"
[ "$(basename "$desktop" .desktop)" = "$(basename "$metainfo" .metainfo.xml)" ] ||
  fail "the desktop entry and the metainfo are named differently"
echo "desktop entry and metainfo: valid, $(basename "$desktop" .desktop)"

# 2. A scratch root.
scratch=$work/root
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
touch "$scratch/var/lib/dpkg/status"
dpkg --root="$scratch" --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1 ||
  fail "dpkg --root: $(tail -5 "$work/dpkg.log")"
ctl=$scratch/usr/bin/kvmailctl
"$ctl" --help | grep -q '^Usage: kvmailctl' || fail "kvmailctl --help from the scratch root"
mail=$work/mail
mkdir -p "$mail"
printf '[USERS]\r\nALICE=\r\nBOB=\r\n' >"$mail/MASTER.INI"
echo "Installed from the package." | XDG_CONFIG_HOME=$work/config "$ctl" --maildir "$mail" --user alice send --subject Package bob ||
  fail "kvmailctl send from the scratch root"
XDG_CONFIG_HOME=$work/config "$ctl" --maildir "$mail" --user bob list | grep -q $'\tALICE\tPackage$' ||
  fail "kvmailctl list from the scratch root"
for page in kvmail kvmailctl; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$scratch/usr/share/man/man1/$page.1.gz" 2>&1 | col -b)
  grep -q "^NAME" <<<"$text" && grep -q "$page" <<<"$text" || fail "man -l $page.1.gz: $text"
done
echo "scratch root: kvmailctl --help, send, list, and both manual pages work"

# 3. For real.
skip() { echo "SKIPPED: the real installation: $*"; exit 0; }
[ "$(id -u)" -eq 0 ] || skip "not root"
command -v apt-get >/dev/null || skip "no apt-get"
package=$(dpkg-deb -f "$deb" Package)
if dpkg -s "$package" >/dev/null 2>&1; then
  skip "$package is installed on this machine already; not touching it"
fi
apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { apt-get update -qq >/dev/null 2>&1; apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1; } ||
  fail "apt-get install: $(tail -10 "$work/apt.log")"
installed=$(dpkg -L "$package")
remove() { apt-get purge -y -qq "$package" >>"$work/apt.log" 2>&1; }
trap 'remove; end_scratch' EXIT
echo "apt-get install: every dependency resolved"

for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
skip() { fail "no desktop: $*"; }
start_desktop 161 200
mkdir -p "$work/home"
(
  unset XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM KVMAIL_INSTANCE WAYLAND_DISPLAY
  export HOME=$work/home KVMAIL=$mail
  exec /usr/bin/kvmail BOB
) >"$work/kvmail.log" 2>&1 &
program=$!
pids+=($program)
wait_for 60 is_shown '^KV Mailbox \(BOB' || fail "the installed program showed no window: $(tail -5 "$work/kvmail.log")"
# BOB has a new message, so its announcement comes, though on a busy machine
# perhaps only seconds after the window; keys sent before it goes are lost.
dismiss_notice 30 || fail "the installed program announced no new mail, or the announcement stayed"
wait_for 10 is_shown '^KV Mailbox \(BOB' || fail "the window went when the announcement was answered"
main=$(shown '^KV Mailbox \(BOB')
xdotool windowactivate --sync "$main" key F1
wait_for 30 is_shown '^KV Mailbox Help' || fail "F1 opened no help window: $(tail -5 "$work/kvmail.log")"
echo "the installed program: its help window opens"

xdotool windowactivate --sync "$main" key alt+s
wait_for 15 is_shown '^Send Mail' || fail "Alt+S opened no send window"
send=$(shown '^Send Mail')
eval "$(xdotool getwindowgeometry --shell "$send")"
xdotool mousemove --window "$send" $((WIDTH / 2)) $((HEIGHT * 3 / 5)) click 1
xdotool type --delay 30 "Ths sentense has mistakes."
xdotool key alt+o c
wait_for 15 is_shown '^Spell Check$' || fail "Check Spelling showed no Spell Check window"
is_shown '^KV Mailbox$' && fail "checking spelling brought an alert"
echo "the installed program: spelling is checked with the installed dictionary"
kill "$program"
wait "$program" 2>/dev/null

# Removed: none of the package's files stay; the user's do.
remove || fail "apt-get purge: $(tail -5 "$work/apt.log")"
trap end_scratch EXIT
left=()
while IFS= read -r path; do
  [ -f "$path" ] || [ -L "$path" ] && left+=("$path")
done <<<"$installed"
[ ${#left[@]} -eq 0 ] || fail "left behind after the purge: ${left[*]}"
[ -d /usr/lib/kvmail ] && fail "left behind after the purge: /usr/lib/kvmail"
ls "$mail" | grep -qix "bob.lst" || fail "the purge took the user's mailbox: $(ls -a "$mail")"
echo "apt-get purge: nothing of the package left, the user's files kept"
