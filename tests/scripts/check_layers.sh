#!/usr/bin/env bash
# The layer check passes on the tree and fails, naming the line, on a
# scratch copy given an include that goes up a layer, or the toolkit in
# the mail store.
set -uo pipefail
source_root=$1
check="$source_root/scripts/check-layers.sh"

bash "$check" "$source_root" || { echo "FAIL: the tree itself does not pass"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
expect_refused() {  # what, file, line to add, text the report must hold
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  for folder in "$source_root"/*/; do
    case $(basename "$folder") in build | tests | resources | bench | fuzz) continue ;; esac
    cp -r "$folder" "$scratch/tree/"
  done
  printf '%s\n' "$3" >>"$scratch/tree/$2"
  out=$(bash "$check" "$scratch/tree" 2>&1)
  rc=$?
  if [ "$rc" -ne 1 ] || ! grep -qF "$4" <<<"$out"; then
    echo "FAIL: $1: status $rc"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "refused: $1: $(head -1 <<<"$out")"
  fi
}
expect_refused "the store includes the shell" mailstore/TMail.cpp '#include "shell/Login.h"' "mailstore/TMail.cpp:"
expect_refused "widgets include the main window" widgets/Balloon.cpp '#include "mainwindow/MainForm.h"' \
  "mainwindow/ is not below widgets/"
expect_refused "kvmailctl includes a window" cli/main.cpp '#include "widgets/Help.h"' "widgets/ is not below cli/"
expect_refused "printing includes the file selector beside it" printing/PrintDialog.cpp \
  '#include "fileselector/FileList.h"' "fileselector/ is not below printing/"
expect_refused "the platform layer includes Qt" platform/Path.cpp '#include <QString>' "platform/ has no Qt"
[ "$failures" -eq 0 ]
