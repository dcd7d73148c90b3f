#!/usr/bin/env bash
# The store on a real file share, as offices keep it:
#   smb     a Samba server on 127.0.0.1 only (its own configuration, state
#           and port in a scratch folder), mounted twice through smbnetfs
#           as two machines would mount it; 8 senders split across the
#           mounts, the owner listing, reading and deleting through one
#   bindfs  one folder mounted three times by bindfs with lock forwarding,
#           the same run; then lock holders stalled between two calls
#           (stops.sh) through two mounts without lock forwarding
#   profile the profile-file tests with their scratch folder on the share
#   sshfs   an SSH server on 127.0.0.1 only (its own configuration, keys and
#           port in the scratch folder), its folder mounted twice through
#           sshfs with the default options, the same run; then lock holders
#           stalled between two calls (stops.sh); then both again through
#           two mounts with dir_cache=no
#   gluster glusterd on 127.0.0.1 (its state, bricks and mounts in the
#           scratch folder), a replica-3 volume mounted twice through its
#           FUSE client: sends in turn through the two mounts, then the
#           same run as above while bricks are killed and started again,
#           after which the volume must heal by itself
# Each store is checked from the server's side afterwards (stress.sh):
# records lost, torn, duplicated, sharing a text, texts without a record.
# Everything started here is stopped and unmounted on the way out, also
# when a step fails.  A part whose client or server is missing, or whose
# port is taken, says so in one line and is left out; without FUSE, or
# when no part can run, the test exits 77 (skipped).
#
# Usage: share.sh STRESS_SH KVMAILCTL STORE_CHECK KILL_AT PROFILE_TEST
# KVMAIL_SHARE_PARTS names the parts to run (all by default: smb bindfs
# sshfs gluster).
set -u
stops=$(dirname "$1")/stops.sh
stress=$1
ctl=$2
check=$3
killat=$4
profiletest=$5

skip() { echo "share: skipped ($1)"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "mounting needs root here"
[ -c /dev/fuse ] && [ -r /dev/fuse ] || skip "no /dev/fuse"
for tool in fusermount3 ss; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d /tmp/kvmail-share.XXXXXX)
mounts=()
smbpid=
sshpid=
glusterdir=
gcli() { gluster --mode=script --glusterd-sock="$glusterdir/run/glusterd.socket" "$@"; }
cleanup() {
  local m
  for m in "${mounts[@]}"; do fusermount3 -u "$m" 2>/dev/null || fusermount3 -uz "$m" 2>/dev/null; done
  if [ -n "$glusterdir" ]; then
    gcli volume stop kvmail force >/dev/null 2>&1
    gcli volume delete kvmail >/dev/null 2>&1
    [ -f "$glusterdir/run/glusterd.pid" ] && kill "$(cat "$glusterdir/run/glusterd.pid")" 2>/dev/null
    pkill -f "glusterfsd .*--brick-name $glusterdir/" 2>/dev/null
  fi
  if [ -n "$smbpid" ]; then
    kill "$smbpid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$smbpid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$smbpid" 2>/dev/null
  fi
  [ -n "$sshpid" ] && kill "$sshpid" 2>/dev/null
  pkill -f "smbd .*-s $work/smb.conf" 2>/dev/null
  pkill -f "smbnetfs $work/" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
failed=0

# run_stress NAME ROOT VIEWS...: the concurrent part on ROOT seen through VIEWS.
run_stress() {
  local name=$1 root=$2 out
  shift 2
  # The program's own choice of locks for these mounts, as users get it.
  out=$(KVMAIL_LOCK_DIRECTORIES=auto KVMAIL_STRESS_PARTS=concurrent KVMAIL_STRESS_ROOT=$root KVMAIL_STRESS_VIEWS="$*" \
    bash "$stress" "$ctl" "$check" "$killat" 2>&1)
  local status=$?
  echo "$out" | sed "s/^/$name /"
  [ $status -eq 0 ] || failed=1
}

smb_part() {
  if ss -Hltn 'sport = :445' | grep -q .; then
    echo "smb: skipped (port 445 is taken by another server)"
    return
  fi
  # The server: loopback only, a guest share mapped to our own account.
  s=$work/samba
  mkdir -p "$s"/{lock,state,cache,pid,private,ncalrpc,log} "$work/share"
  cat >"$work/smb.conf" <<EOF
[global]
  bind interfaces only = yes
  interfaces = 127.0.0.1
  smb ports = 445
  disable netbios = yes
  server role = standalone server
  server min protocol = SMB2
  map to guest = Bad User
  guest account = $(id -un)
  load printers = no
  printcap name = /dev/null
  disable spoolss = yes
  lock directory = $s/lock
  state directory = $s/state
  cache directory = $s/cache
  pid directory = $s/pid
  private dir = $s/private
  ncalrpc dir = $s/ncalrpc
  log file = $s/log/%m.log
[mail]
  path = $work/share
  read only = no
  guest ok = yes
  force user = $(id -un)
EOF
  # In a session of its own: a server that stops signals its whole group.
  setsid smbd --foreground --no-process-group -s "$work/smb.conf" >"$s/log/smbd.out" 2>&1 &
  smbpid=$!
  for _ in $(seq 100); do ss -Hltn 'sport = :445' | grep -q . && break; sleep 0.1; done
  ss -Hltn 'sport = :445' | grep -q . || { echo "share: FAILED (the Samba server did not start)"; cat "$s/log/smbd.out"; exit 1; }

  # mount_smb N: the share through smbnetfs, as machine N sees it, added to
  # the views.
  mount_smb() {
    local home=$work/home$1 point=$work/smb$1
    mkdir -p "$home/.smb" "$point"
    printf 'auth "guest" ""\nhost 127.0.0.1 visible=true\n' >"$home/.smb/smbnetfs.conf"
    chmod 600 "$home/.smb/smbnetfs.conf"
    HOME=$home smbnetfs "$point" >"$work/smbnetfs$1.log" 2>&1 || return 1
    mounts+=("$point")
    for _ in $(seq 50); do [ -d "$point/127.0.0.1/mail" ] && break; sleep 0.1; done
    [ -d "$point/127.0.0.1/mail" ] || return 1
    views+=("$point/127.0.0.1/mail")
  }


  views=()
  for n in 1 2; do
    mount_smb $n || { echo "share: FAILED (smbnetfs could not mount the share)"; cat "$work"/smbnetfs*.log; exit 1; }
  done
  run_stress smb: "$work/share" "${views[@]}"

  # The profile-file tests, their scratch folder on the share, through a
  # mount of their own (the client the senders used above once answered
  # every look at a folder made on the server afterwards with an I/O error).
  # The folder is made through that view and must answer before the tests
  # start; if it never does, that is said, not blamed on the tests.
  views=()
  mount_smb 3 || { echo "share: FAILED (smbnetfs could not mount the share again)"; cat "$work"/smbnetfs3.log; exit 1; }
  profiledir=${views[0]}/tmp
  mkdir -p "$profiledir"
  for _ in $(seq 50); do [ -d "$profiledir" ] && [ -w "$profiledir" ] && break; sleep 0.1; done
  if ! [ -d "$profiledir" ]; then
    echo "profile: FAILED (the scratch folder on the share does not answer: $(stat "$profiledir" 2>&1))"
    failed=1
  elif TMPDIR=$profiledir "$profiletest" --gtest_brief=1 >"$work/profile.log" 2>&1; then
    echo "profile: the profile-file tests pass with their folder on the share"
  else
    echo "profile: FAILED with the folder on the share:"
    cat "$work/profile.log"
    failed=1
  fi
}

bindfs_part() {
  # Several mounts of one folder that pass byte-range locks on, each with a
  # cache of its own.
  mkdir -p "$work/bound"
  views=()
  for n in 1 2 3; do
    point=$work/bind$n
    mkdir -p "$point"
    bindfs --multithreaded --enable-lock-forwarding "$work/bound" "$point" || { echo "share: FAILED (bindfs)"; exit 1; }
    mounts+=("$point")
    views+=("$point")
  done
  run_stress bindfs: "$work/bound" "${views[@]}"

  # Two mounts that pass no byte-range lock on: only the lock directory
  # keeps stalled holders from each other.
  mkdir -p "$work/unforwarded"
  views=()
  for n in 1 2; do
    point=$work/plain$n
    mkdir -p "$point"
    bindfs --multithreaded "$work/unforwarded" "$point" || { echo "share: FAILED (bindfs)"; exit 1; }
    mounts+=("$point")
    views+=("$point")
  done
  bash "$stops" "bindfs without forwarding:" "$ctl" "$check" "$work/unforwarded" "${views[@]}" || failed=1
}

sshfs_part() {
  # The SSH server: loopback only, a port of its own, keys made here.
  h=$work/ssh
  mkdir -p "$h" /run/sshd
  ssh-keygen -q -t ed25519 -N '' -f "$h/host" && ssh-keygen -q -t ed25519 -N '' -f "$h/client" &&
    cp "$h/client.pub" "$h/authorized_keys" || { echo "share: FAILED (no SSH keys could be made)"; exit 1; }
  port=
  for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % 40000))
    ss -Hltn "sport = :$candidate" | grep -q . || { port=$candidate; break; }
  done
  cat >"$h/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $h/host
AuthorizedKeysFile $h/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile $h/sshd.pid
Subsystem sftp internal-sftp
EOF
  /usr/sbin/sshd -D -f "$h/sshd_config" -E "$h/sshd.log" &
  sshpid=$!
  for _ in $(seq 100); do ss -Hltn "sport = :$port" | grep -q . && break; sleep 0.1; done
  ss -Hltn "sport = :$port" | grep -q . || { echo "share: FAILED (the SSH server did not start)"; cat "$h/sshd.log"; exit 1; }

  # mount_sshfs FOLDER POINT [OPTIONS]: the server's FOLDER through sshfs, as
  # one machine sees it, added to the views.
  mount_sshfs() {
    local point=$work/$2
    mkdir -p "$point"
    sshfs -p "$port" -o "IdentityFile=$h/client,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes${3:+,$3}" \
      "root@127.0.0.1:$1" "$point" 2>>"$h/sshfs.log" || return 1
    mounts+=("$point")
    views+=("$point")
  }

  for options in "" dir_cache=no; do
    label=sshfs:
    [ -n "$options" ] && label="sshfs $options:"
    folder=$work/sshshare${options:+nc}
    mkdir -p "$folder"
    views=()
    for n in 1 2; do
      mount_sshfs "$folder" "ssh${options:+nc}$n" "$options" || { echo "share: FAILED (sshfs could not mount)"; cat "$h/sshfs.log"; exit 1; }
    done
    run_stress "$label" "$folder" "${views[@]}"
    bash "$stops" "$label" "$ctl" "$check" "$folder" "${views[@]}" || failed=1
  done
}

# GlusterFS, the replicated file system an office moves to when one file
# server is no longer enough: glusterd on 127.0.0.1 with its state in the
# scratch folder, a replica-3 volume of three bricks there with Debian's
# defaults, mounted twice through its FUSE client as two machines.  A
# burst; then a burst while bricks are killed at random and started again,
# after which the volume must heal by itself before the store is checked.
gluster_part() {
  local g=$work/gluster host glfsheal n
  host=$(hostname)
  # The gluster command refuses loopback addresses for bricks, but takes a
  # name that resolves to one.
  case $(getent ahostsv4 "$host" | awk 'NR == 1 { print $1 }') in
    127.*) ;;
    *)
      echo "gluster: skipped (the host name $host does not resolve to a loopback address)"
      return
      ;;
  esac
  if ss -Hltn 'sport = :24007' | grep -q .; then
    echo "gluster: skipped (port 24007 is taken by another server)"
    return
  fi
  glfsheal=$(ls /usr/lib/*/glusterfs/glfsheal 2>/dev/null | head -1)
  [ -n "$glfsheal" ] || { echo "gluster: skipped (glfsheal is not installed)"; return; }
  mkdir -p "$g"/{state,run,log,b1,b2,b3,m1,m2}
  printf '%s\n' "volume management" "  type mgmt/glusterd" "  option working-directory $g/state" \
    "  option transport-type socket" "  option transport.socket.bind-address 127.0.0.1" \
    "  option transport.socket.listen-port 24007" "  option transport.socket.read-fail-log off" \
    "  option ping-timeout 0" "  option event-threads 1" "end-volume" >"$g/glusterd.vol"
  glusterdir=$g
  if ! glusterd -f "$g/glusterd.vol" -p "$g/run/glusterd.pid" -l "$g/log/glusterd.log" \
    --xlator-option "*.glusterd-sockfile=$g/run/glusterd.socket"; then
    echo "gluster: FAILED (glusterd did not start)"
    failed=1
    return
  fi
  for _ in $(seq 100); do gcli volume list >/dev/null 2>&1 && break; sleep 0.1; done
  if ! gcli volume create kvmail replica 3 "$host:$g/b1" "$host:$g/b2" "$host:$g/b3" force >"$g/log/create" 2>&1 ||
    ! gcli volume start kvmail >>"$g/log/create" 2>&1; then
    echo "gluster: FAILED (the volume could not be made: $(tail -n 3 "$g/log/create"))"
    failed=1
    return
  fi
  for n in 1 2; do
    if ! glusterfs --volfile-server=127.0.0.1 --volfile-id=kvmail --log-file="$g/log/m$n.log" "$g/m$n"; then
      echo "gluster: FAILED (the volume could not be mounted)"
      failed=1
      return
    fi
    mounts+=("$g/m$n")
  done
  # Three sends in turn through the two mounts, five times over: a mount
  # that answers the mailbox's size from its cache puts the third record
  # over the second.
  local t who listed wanted=
  mkdir -p "$g/m1/turns" "$g/m1/kills"
  printf '[USERS]\r\nALICE=\r\nBOB=\r\n' >"$g/m1/turns/MASTER.INI"
  for t in 1 2 3 4 5; do
    for who in a1 b2 c1; do
      "$ctl" --maildir "$g/m${who:1}/turns" --user ALICE --yes send --subject "$t${who:0:1}" BOB <<<"x" >/dev/null 2>&1
      wanted+="$t${who:0:1} "
    done
  done
  listed=$("$ctl" --maildir "$g/m1/turns" --user BOB list 2>&1 | cut -f5 | tr '\n' ' ')
  if [ "$listed" = "$wanted" ]; then
    echo "gluster: 15 sends in turn through two mounts, all 15 listed in order"
  else
    echo "gluster: FAILED (sends in turn through two mounts: listed \"$listed\", sent \"$wanted\")"
    failed=1
  fi
  # Ten kills of a brick chosen at random, each down one to six seconds and
  # then started again as an administrator would.
  local kills
  kills=$(
    cat <<KILLS
sleep 3
for k in \$(seq 10); do
  pkill -f "glusterfsd .*--brick-name $g/b\$((RANDOM % 3 + 1))( |\$)"
  sleep \$((RANDOM % 6 + 1))
  gluster --mode=script --glusterd-sock="$g/run/glusterd.socket" volume start kvmail force >/dev/null
  sleep 1
done
KILLS
  )
  KVMAIL_STRESS_DURING=$kills \
    KVMAIL_STRESS_SETTLE="bash $(dirname "$stress")/gluster_heal.sh $glfsheal kvmail $g/run/glusterd.socket 180" \
    run_stress "gluster, ten brick kills:" "$g/m1/kills" "$g/m1/kills" "$g/m2/kills"
}

# part NAME TOOLS...: the part NAME, when KVMAIL_SHARE_PARTS names it (all
# by default); without one of its tools it is skipped in one line.
ran=0
part() {
  local name=$1 tool
  shift
  [[ " ${KVMAIL_SHARE_PARTS:-smb bindfs sshfs gluster} " == *" $name "* ]] || return 0
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: skipped ($tool is not installed)"; return 0; }
  done
  ran=1
  "${name}_part"
}
part smb smbd smbnetfs
part bindfs bindfs
part sshfs sshfs /usr/sbin/sshd ssh-keygen
part gluster glusterd glusterfs gluster

[ $ran -eq 1 ] || skip "no part could run"
[ $failed -eq 0 ] || echo "share: FAILED"
exit $failed
