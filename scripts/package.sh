#!/usr/bin/env bash
# Builds the Debian package of KV Mailbox, kvmail_VERSION_ARCH.deb, into
# build/package/ (with debian/ and dpkg-buildpackage: the release build with
# Debian's hardening flags, stripped, its dependencies worked out from what
# the programs and modules link).  The sources are copied there first, so
# that the build leaves the tree as it was.
#
#   bash scripts/package.sh        prints the path of the package
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/package
version=$(sed -nE 's/^kvmail \(([^)]+)\).*/\1/p' "$root/debian/changelog" | head -1)
project=$(sed -nE 's/^project\(kvmail VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
if [ "$version" != "$project" ]; then
  echo "debian/changelog says $version, CMakeLists.txt says $project: give both the same version" >&2
  exit 1
fi

src=$out/kvmail-$version
rm -rf "$out"
mkdir -p "$src"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard | (cd "$root" && xargs -0 cp --parents -t "$src")
else
  (cd "$root" && find . -path ./build -prune -o -type f -print0 | xargs -0 cp --parents -t "$src")
fi
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$(nproc) nocheck" dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log" >&2
  echo "package: the build failed; $out/build.log has it all" >&2
  exit 1
}
ls "$out"/kvmail_"$version"_*.deb
