#!/usr/bin/env bash
# A normal user's build and install: as nobody (when run as root; in a folder nobody can reach,
# wherever the clone and TMPDIR are), a configure with BUILD_TESTING=OFF where GoogleTest and
# libpng cannot be found builds the programs, fonts and samples; `cmake --install --strip` to a temporary prefix writes only under it (and with DESTDIR
# only under DESTDIR) stripped programs; the installed dulm, and a staged copy moved elsewhere,
# find their fonts; the uninstall target leaves only the prefix and the folders holding other files.
set -u
src=$(realpath "${1:?source folder}") build=$(realpath "${2:?build folder with a dulm to compare with}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/xvfb_session.sh"
. "$here/dulm_screen.sh"

as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
# As root the build runs as nobody, in a home that nobody can reach: the work folder, or, where
# it lies below a folder only its owner may enter (TMPDIR there, say), a folder of its own in
# /tmp. Where nobody can reach neither, the build runs as root, and says why.
home_root=$work
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$work"
  if ! as_nobody test -x "$work"; then
    home_root=$(mktemp -d /tmp/dulm-install.XXXXXX)
    chmod 711 "$home_root"
    trap 'clean_up; rm -rf "$home_root"' EXIT
  fi
fi
home=$home_root/home
mkdir -p "$home/src"
tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$home/src" -xf -
if [ "$(id -u)" -eq 0 ] && as_nobody test -x "$home_root"; then
  chown -R nobody:nogroup "$home"
  as_user() { as_nobody env HOME="$home" "$@"; }
else
  [ "$(id -u)" -ne 0 ] || echo "note: nobody cannot reach $home_root; the build runs as root"
  as_user() { env HOME="$home" "$@"; }
fi

prefix=$home/prefix
as_user cmake -S "$home/src" -B "$home/build" -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log" 2>&1 ||
  fail "configure without GoogleTest: $(cat "$work/configure.log")"
! grep -q 'GTest_DIR\|benchmark_DIR' "$home/build/CMakeCache.txt" ||
  fail "a build without tests looked for GoogleTest or Google Benchmark"
as_user nice cmake --build "$home/build" -j "${BUILD_JOBS:-6}" >"$work/build.log" 2>&1 ||
  fail "build without GoogleTest: $(tail -n 30 "$work/build.log")"

as_user cmake --install "$home/build" --strip >"$work/install.log" 2>&1 ||
  fail "install as a normal user: $(cat "$work/install.log")"
outside=$(grep -v "^$prefix/" "$home/build/install_manifest.txt")
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
for file in bin/dulm bin/vplay share/dulm/TRIP.CHR share/dulm/LITT.CHR share/dulm/NOTICE \
  share/dulm/TEXT8X16.HEX share/dulm/TEXT8X16.NOTICE share/dulm/samples/TONE8.VOC \
  share/applications/dulm.desktop share/doc/dulm/LICENSE share/doc/dulm/CHANGELOG.md; do
  [ -f "$prefix/$file" ] || fail "the install lacks $file"
done
for program in dulm vplay; do
  ! readelf -S "$prefix/bin/$program" | grep -q '\.symtab' || fail "$program installed unstripped"
done

stage=$home/stage
as_user env DESTDIR="$stage" cmake --install "$home/build" >"$work/stage.log" 2>&1 ||
  fail "install with DESTDIR: $(cat "$work/stage.log")"
[ -x "$stage$prefix/bin/dulm" ] || fail "DESTDIR install has no dulm"
moved=$work/moved
mv "$stage$prefix" "$moved"

start_xvfb || fail "no Xvfb"
export SDL_VIDEODRIVER=x11 VOC=$prefix/share/dulm/samples/
shoot_start_screen "$build/dulm" "$work/build.png" || fail "no screen from the build tree"
shoot_start_screen "$prefix/bin/dulm" "$work/installed.png" || fail "no screen from the install"
same_picture "$work/build.png" "$work/installed.png" ||
  fail "the installed dulm draws another screen than the build tree's (fonts not found?)"
shoot_start_screen "$moved/bin/dulm" "$work/moved.png" || fail "no screen from the moved install"
same_picture "$work/build.png" "$work/moved.png" || fail "a moved install does not find its fonts"

# The uninstall of the prefix's install (the last one): a desktop entry of another program keeps
# its folder, which is named; nothing else of the install stays.
as_user cmake --install "$home/build" >"$work/install.log" 2>&1 || fail "second install"
as_user touch "$prefix/share/applications/other.desktop"
as_user cmake --build "$home/build" --target uninstall >"$work/uninstall.log" 2>&1 ||
  fail "uninstall: $(cat "$work/uninstall.log")"
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./share ./share/applications ./share/applications/other.desktop " ] ||
  fail "the uninstall left $left"
grep -q "Kept $prefix/share/applications" "$work/uninstall.log" ||
  fail "the uninstall does not name the folder it kept: $(cat "$work/uninstall.log")"
echo "install as a normal user without GoogleTest: only under the prefix, stripped, fonts found, uninstalled: passed"
