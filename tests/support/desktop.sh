# A desktop for tests of real windows, sourced by their scripts: an X
# server (Xvfb) on a free display with a window manager (openbox).
#
#   start_desktop FIRST LAST   picks a free display number between FIRST and
#                              LAST, starts both, exports DISPLAY and adds
#                              their processes to the array `pids` (the X
#                              server first); calls `skip` with the reason
#                              when it cannot
#   wait_for SECONDS COMMAND...  runs COMMAND every tenth of a second until
#                              it succeeds; fails after SECONDS
#   shown PATTERN              the first visible window whose name matches
#                              (prints nothing when there is none)
#   is_shown PATTERN           whether there is one
#   dismiss_notice SECONDS     answers the announcement of new mail with OK
#                              once it shows, and waits until it has gone;
#                              returns 1 when none came (2 when it stayed)
#   use_scratch                a scratch folder in `work` and an empty
#                              `pids`; when the script ends, the processes
#                              of `pids` are killed and the folder goes

start_desktop() {
  local n display=
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  [ -n "$display" ] || skip "no free X display number"
  Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  wait_for 5 xwininfo -root || skip "Xvfb did not start"
  openbox >/dev/null 2>&1 &
  pids+=($!)
  # Windows mapped before the window manager runs are not managed.
  wait_for 5 bash -c "xwininfo -root -tree 2>/dev/null | grep -q '\"Openbox\"'" || skip "openbox did not start"
}

wait_for() {
  local tenths=$(($1 * 10)); shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# A window that goes away while xdotool walks the tree (an announcement
# answered a moment before) ends the search with an X error and no answer,
# which is not "none shown": the search is made again.
shown() {
  local out
  for _ in 1 2 3 4 5; do
    out=$(xdotool search --onlyvisible --name "$1" 2>&1)
    case $out in *"X Error"*) sleep 0.1 ;; *) break ;; esac
  done
  grep -m1 -x '[0-9][0-9]*' <<<"$out" || true
}
is_shown() { [ -n "$(shown "$1")" ]; }

dismiss_notice() {
  wait_for "$1" is_shown '^KV Mailbox$' || return 1
  xdotool windowactivate --sync "$(shown '^KV Mailbox$')" 2>/dev/null
  xdotool key Return
  wait_for 10 bash -c '! xdotool search --onlyvisible --name "^KV Mailbox\$" >/dev/null 2>&1' || return 2
}

use_scratch() {
  work=$(mktemp -d)
  pids=()
  trap end_scratch EXIT
}

end_scratch() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
