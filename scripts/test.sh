#!/usr/bin/env bash
# Builds KV Mailbox and runs every test:
#   1. everything, built with g++ (the window layers included);
#   2. everything again, the fuzz targets and the stress tests too, under
#      AddressSanitizer and UndefinedBehaviorSanitizer, built with clang
#      (the windows on the offscreen platform);
#   2b. the Windows build (the store and kvmailctl), cross-built with
#      mingw-w64, its tests under wine64; then the Linux and the Windows
#      kvmailctl on one Mail Directory (tests/cross), kvmailctl's own
#      tests run with the Windows kvmailctl, and the zip for Windows
#      administrators;
#   3. the program as users get it: the release build, installed into a
#      scratch prefix and started from there, and the README's run command
#      on a home the program has never seen;
#   4. the Debian package, built and checked (scripts/package.sh,
#      tests/scripts/package_check.sh).
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh || exit 1
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
status=0
for preset in dev asan windows; do
  echo "=== $preset: configure and build"
  buildlog=$(mktemp)
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset"; } >"$buildlog" 2>&1; then
    echo "=== $preset: build failed"
    tail -60 "$buildlog"
    rm -f "$buildlog"
    status=1
    continue
  fi
  grep -E 'warning:' "$buildlog" | head -20
  rm -f "$buildlog"
  echo "=== $preset: tests"
  log=$(mktemp)
  ctest --test-dir "build/$preset" --output-on-failure -j2 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$summary" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    status=1
  fi
  rm -f "$log"
  # The stress harness's figures, one line per part.
  grep -hE -e '^(concurrent|kills|tails|repair|full disk|faults|accounts|fuzz|share|smb: concurrent|bindfs: concurrent|profile|(sshfs|bindfs without)[^:]*: [a-z]+):' \
    -e '^gluster[:,] ' -e '^[a-z]+: (skipped|FAILED)' "build/$preset/Testing/Temporary/LastTest.log" 2>/dev/null
done

# The two systems' kvmailctl on one Mail Directory, and the Windows zip.
if [ -f build/windows/bin/kvmailctl.exe ] && [ -x build/dev/bin/kvmailctl ]; then
  echo "=== cross: the Linux and the Windows kvmailctl on one Mail Directory"
  if bash tests/cross/cross_system.sh build/dev/bin/kvmailctl build/windows/bin/kvmailctl.exe \
      build/dev/bin/mailbox_helper build/windows/bin/mailbox_helper.exe; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    status=1
  fi
  echo "=== windows: kvmailctl's own tests, with the Windows kvmailctl"
  winlog=$(mktemp)
  export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all
  /usr/lib/wine/wineserver -p30 </dev/null >/dev/null 2>&1  # one server for every start
  if KVMAILCTL_UNDER_TEST=$PWD/tests/cross/kvmailctl_under_wine.sh KVMAILCTL_UNDER_TEST_SYSTEM=windows \
      KVMAIL_WINDOWS_KVMAILCTL=$PWD/build/windows/bin/kvmailctl.exe build/dev/bin/test_kvmailctl >"$winlog" 2>&1; then
    passed=$((passed + 1))
  else
    grep -E '^\[  FAILED  \]' "$winlog"
    failed=$((failed + 1))
    status=1
  fi
  grep -E '^\[  (PASSED|SKIPPED) +\] [0-9]+ tests?' "$winlog"
  grep -A1 ': Skipped$' "$winlog" | grep -vE ': Skipped$|^--$' | sed 's/^/skipped: /'
  rm -f "$winlog"
  unset WINEPREFIX WINEDEBUG
  echo "=== windows: the zip for administrators"
  if (cd build/windows && cpack -G ZIP >/dev/null) && zip=$(ls build/windows/kvmailctl-*-windows-x64.zip) &&
      listing=$(cmake -E tar tf "$zip") && grep -q '/kvmailctl.exe$' <<<"$listing" && grep -q '/README.txt$' <<<"$listing"; then
    echo "$zip: $(tr '\n' ' ' <<<"$listing")"
    passed=$((passed + 1))
  else
    echo "=== windows: the zip is missing or incomplete"
    failed=$((failed + 1))
    status=1
  fi
fi

# The release build, installed as the README says, must give working
# commands: a broken install is caught here, not by a user.
echo "=== release: build, install into a scratch prefix"
prefix=$(mktemp -d)
installlog=$(mktemp)
if { cmake --preset release && cmake --build --preset release && cmake --install build/release --prefix "$prefix"; } \
    >"$installlog" 2>&1 && bash scripts/check-install.sh "$prefix"; then
  echo "installed commands work"
  passed=$((passed + 1))
else
  echo "=== release: install failed"
  tail -40 "$installlog"
  failed=$((failed + 1))
  status=1
fi
rm -rf "$prefix" "$installlog"

# The README's run command, as a newcomer types it on a machine where the
# program has never run (a scratch home, a real X server).
echo "=== release: bash scripts/run.sh on a fresh home"
bash tests/scripts/readme_run_command.sh
case $? in
  0) passed=$((passed + 1)) ;;
  77) ;;  # skipped, and it said why
  *) failed=$((failed + 1)); status=1 ;;
esac

# The Debian package, built as the README says and checked: lintian, the
# desktop entry and metainfo, a scratch root, then (as root) installed for
# real, used under Xvfb and removed.
echo "=== package: build and check"
if deb=$(bash scripts/package.sh) && bash tests/scripts/package_check.sh "$deb"; then
  passed=$((passed + 1))
else
  echo "=== package: failed"
  failed=$((failed + 1))
  status=1
fi

echo
echo "${passed} passed, ${failed} failed"
exit $status
