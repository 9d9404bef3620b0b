#!/usr/bin/env bash
# Builds the Debian package the source way in build-deb/ (or the folder given): makes the
# upstream tarball DIR/src/dulm_UPSTREAM.orig.tar.xz from the source tree (git's tracked files,
# or without git the tree less its build folders; named, dated and owned alike on every run, so
# the same tree gives the same bytes), unpacks it to DIR/src/dulm-UPSTREAM/, runs
# dpkg-buildpackage there (the unit tests run unless DEB_BUILD_OPTIONS holds nocheck) and moves
# the source package, the .deb files, .buildinfo and .changes to DIR/package/. Writes nothing
# outside DIR; prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
dir=$(realpath -m "${1:-build-deb}")
version=$(dpkg-parsechangelog -S Version)
version=${version#*:}   # the files' names have no epoch
upstream=${version%-*}  # nor, the upstream tarball's, the Debian revision
tree=$dir/src/dulm-$upstream
orig=$dir/src/dulm_$upstream.orig.tar.xz
rm -rf "$dir/src" "$dir/package"
mkdir -p "$tree" "$dir/package"

copy_source() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked files as they are in the working tree; one deleted but not yet committed is left out.
    git ls-files -z | while IFS= read -r -d '' file; do
      [ -e "$file" ] && printf '%s\0' "$file"
    done
  else
    find . \( -path './build*' -o -path ./.git -o -path "./$(realpath -m --relative-to=. "$dir")" \) \
      -prune -o \( -type f -o -type l \) -printf '%P\0'
  fi
}
copy_source | tar --null -T - --sort=name --mtime="@$(dpkg-parsechangelog -S Timestamp)" \
  --owner=0 --group=0 --numeric-owner --mode=go-w --transform="s,^,dulm-$upstream/,S" -cf - |
  xz -9 -T1 >"$orig"
tar -C "$dir/src" -xf "$orig"

log=$dir/dpkg-buildpackage.log
if ! (cd "$tree" && dpkg-buildpackage -us -uc -J"${BUILD_JOBS:-$(nproc)}") >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  echo "dpkg-buildpackage failed; the whole log: $log" >&2
  exit 1
fi
mv "$dir/src"/*_"$upstream"[.-]* "$dir/package/"
ls "$dir/package/dulm_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
