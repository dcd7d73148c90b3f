#!/usr/bin/env bash
# Waits until a GlusterFS volume has healed: every brick connected and no
# entry left to heal.  Prints one line: how long it took, or what is left
# (entries pending, entries in split-brain, bricks away) when the time is
# up, and then exits 1.
#
# Usage: gluster_heal.sh GLFSHEAL VOLUME GLUSTERD_SOCKET SECONDS
set -u
glfsheal=$1
volume=$2
socket=$3
limit=$4
start=$(date +%s)
while :; do
  summary=$("$glfsheal" "$volume" info-summary glusterd-sock "$socket" 2>&1)
  bricks=$(grep -c '^Brick ' <<<"$summary")
  connected=$(grep -c '^Status: Connected' <<<"$summary")
  pending=$(awk -F': ' '/^Total Number of entries:/ { n += $2 } END { print n + 0 }' <<<"$summary")
  split=$(awk -F': ' '/^Number of entries in split-brain:/ { n += $2 } END { print n + 0 }' <<<"$summary")
  waited=$(($(date +%s) - start))
  if [ "$bricks" -gt 0 ] && [ "$connected" -eq "$bricks" ] && [ "$pending" -eq 0 ]; then
    echo "healed by itself ${waited} s after the burst"
    exit 0
  fi
  if [ "$waited" -ge "$limit" ]; then
    echo "not healed ${waited} s after the burst: $pending entries pending, $split in split-brain," \
      "$((bricks - connected)) of $bricks bricks away"
    exit 1
  fi
  sleep 2
done
