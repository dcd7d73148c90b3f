#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or
# when the mail store or the platform layer includes the toolkit, and says
# which line does.  The layers, from the bottom; a folder may include its
# own headers and those of the folders below it.  Folders of one rank stand
# beside each other and see nothing of each other: kvmailctl (cli/) beside
# the window layers, the file selector beside printing.
#
#   bash scripts/check-layers.sh [SOURCE-ROOT]
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2

ranks="platform=0 mailstore=1 shell=2 cli=3 widgets=3 fileselector=4 printing=4 prefs=5 compose=6 mainwindow=7 app=8"
folders=()
for pair in $ranks; do
  [ -d "${pair%=*}" ] && folders+=("${pair%=*}")
done
files=$(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | wc -l)
if [ "${#folders[@]}" -eq 0 ] || [ "$files" -eq 0 ]; then
  echo "check-layers: no sources under $(pwd)"
  exit 2
fi

# One pass over every include line: "file:line:text".
grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${folders[@]}" |
awk -v ranks="$ranks" -v files="$files" '
  BEGIN {
    n = split(ranks, pairs, " ")
    for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
  }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    folder = file; sub(/\/.*/, "", folder)
    if (match(text, /"[^"\/]+\/[^"]*"/)) {
      target = substr(text, RSTART + 1, RLENGTH - 2)
      layer = target; sub(/\/.*/, "", layer)
      if (layer != folder && (layer in rank) && rank[layer] >= rank[folder]) {
        printf "%s:%s: includes %s\n  %s/ is not below %s/\n", file, line, target, layer, folder
        bad++
      }
    } else if ((folder == "platform" || folder == "mailstore") && text ~ /<Q/) {
      printf "%s:%s: includes the toolkit: %s\n  %s/ has no Qt\n", file, line, text, folder
      bad++
    }
  }
  END {
    if (bad > 0) { printf "check-layers: %d include(s) against the layers, in %d files\n", bad, files; exit 1 }
    printf "check-layers: %d files, every include goes down\n", files
  }'
