#!/usr/bin/env bash
# Builds the Debian package the source way in build-deb/ (or the folder given): copies the
# source tree (git's tracked files, or without git the tree less its build folders) to
# DIR/src/dulm-VERSION/, runs dpkg-buildpackage there (the unit tests run unless
# DEB_BUILD_OPTIONS holds nocheck) and moves the source package, the .deb files, .buildinfo and
# .changes to DIR/package/. Writes nothing outside DIR; prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
dir=$(realpath -m "${1:-build-deb}")
version=$(dpkg-parsechangelog -S Version)
tree=$dir/src/dulm-$version
rm -rf "$dir/src" "$dir/package"
mkdir -p "$tree" "$dir/package"

copy_source() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked files as they are in the working tree; one deleted but not yet committed is left out.
    git ls-files -z | while IFS= read -r -d '' file; do
      [ -e "$file" ] && printf '%s\0' "$file"
    done | tar --null -T - -cf -
  else
    tar --exclude='./build*' --exclude=./.git --exclude="./$(realpath -m --relative-to=. "$dir")" \
      -cf - .
  fi
}
copy_source | tar -C "$tree" -xf -

log=$dir/dpkg-buildpackage.log
if ! (cd "$tree" && dpkg-buildpackage -us -uc -J"${BUILD_JOBS:-$(nproc)}") >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "dpkg-buildpackage failed; the whole log: $log" >&2
  exit 1
fi
mv "$dir/src"/*_"$version"* "$dir/package/"
ls "$dir/package/dulm_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
