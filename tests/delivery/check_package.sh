#!/usr/bin/env bash
# The Debian package as a user gets it: lintian on it, on its source package and on the debug
# symbols (any tag fails, pedantic ones too, but those overridden with a reason), the files and
# fields it holds, hardened and stripped binaries, the desktop entries and the metainfo
# validated, the man pages clean and dated by the changelog; then, unpacked into a temporary
# root, its dulm under Xvfb draws the title in the stroke font (as the build tree's does, unlike
# the 8 × 8 fallback) and Play runs its vplay (heard through SDL's disk audio driver).
set -u
deb=$(realpath "${1:?the .deb}") build=$(realpath "${2:?build folder with a dulm to compare with}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/xvfb_session.sh"
. "$here/dulm_screen.sh"


echo "-- lintian"
changes=${deb%.deb}.changes
[ -f "$changes" ] || fail "no $changes beside the .deb"
lintian -EviIL +pedantic --fail-on error,warning,info,pedantic,experimental "$changes" 2>&1 |
  grep -v '^running with root privileges\|^N: ' | tee "$work/lintian"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports tags"
echo "lintian -EviIL +pedantic: no tags"

echo "-- fields"
dpkg-deb -f "$deb" Package Version Depends Built-Using
built_using=$(dpkg-deb -f "$deb" Built-Using)
for data in hershey-fonts-data unifont; do
  from=$(dpkg-query -Wf '${source:Package} (= ${source:Version})' "$data")
  case $built_using in *"$from"*) ;; *) fail "Built-Using lacks $from" ;; esac
done

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  icons+=" usr/share/icons/hicolor/$size/apps/dulm.png"
done
for file in usr/bin/dulm usr/bin/vplay usr/share/dulm/TRIP.CHR usr/share/dulm/LITT.CHR \
  usr/share/dulm/NOTICE usr/share/dulm/TEXT8X16.HEX usr/share/dulm/TEXT8X16.NOTICE \
  usr/share/dulm/samples/ALAW.VOC usr/share/man/man1/dulm.1.gz \
  usr/share/man/man1/vplay.1.gz usr/share/applications/dulm.desktop \
  usr/share/applications/vplay.desktop usr/share/metainfo/org.example.dulm.metainfo.xml \
  usr/share/metainfo/org.example.dulm.vplay.metainfo.xml usr/share/icons/hicolor/scalable/apps/dulm.svg \
  usr/share/doc/dulm/copyright usr/share/doc/dulm/changelog.Debian.gz usr/share/doc/dulm/changelog.gz \
  $icons; do
  [ -f "$root/$file" ] || fail "the package lacks $file"
done

echo "-- hardening"
for program in dulm vplay; do
  binary=$root/usr/bin/$program
  readelf -d "$binary" | grep -q 'BIND_NOW' || fail "$program: not linked with -z now"
  readelf -l "$binary" | grep -q 'GNU_RELRO' || fail "$program: no RELRO"
  readelf -d "$binary" | grep -q 'PIE' || fail "$program: not position-independent"
  readelf --dyn-syms -W "$binary" | grep -q '__stack_chk_fail' || fail "$program: no stack protector"
  readelf --dyn-syms -W "$binary" | grep -q '__[a-z]*_chk@' || fail "$program: not fortified"
  ! readelf -S "$binary" | grep -q '\.symtab\|\.comment' || fail "$program: not stripped"
done
echo "dulm, vplay: bind now, RELRO, PIE, stack protector, fortify, stripped (.comment too)"

echo "-- desktop entries, metainfo, man pages"
for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "desktop entry $entry"
done
grep -qx 'MimeType=audio/x-voc;' "$root/usr/share/applications/vplay.desktop" ||
  fail "vplay's desktop entry does not open voice files"
grep -qx 'Exec=dulm --last %f' "$root/usr/share/applications/dulm.desktop" &&
  grep -qx 'MimeType=audio/x-voc;' "$root/usr/share/applications/dulm.desktop" ||
  fail "dulm's desktop entry does not open voice files and the folder listed last"
zcat "$root/usr/share/doc/dulm/changelog.Debian.gz" >"$work/changelog"
release_date=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)
for metainfo in "$root"/usr/share/metainfo/*.xml; do
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "metainfo $metainfo"
  grep -q "date=\"$release_date\"" "$metainfo" ||
    fail "$metainfo: the release is not dated $release_date, as the changelog is"
done
for page in dulm vplay; do
  man=$root/usr/share/man/man1/$page.1.gz
  zcat "$man" >"$work/$page.1"
  groff -ww -z -man "$work/$page.1" 2>"$work/groff" && [ ! -s "$work/groff" ] ||
    fail "groff warns on $page.1: $(cat "$work/groff")"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" >"$work/$page.txt" 2>"$work/man" &&
    [ ! -s "$work/man" ] || fail "man -l warns on $page.1: $(cat "$work/man")"
  zcat "$man" | grep -q "^\.TH .* \"$release_date\"" ||
    fail "$page.1 is not dated $release_date, as the changelog is"
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES; do
    grep -q "^$section" "$work/$page.txt" || fail "$page.1 has no $section"
  done
done
for section in ENVIRONMENT 'KEYS AND MOUSE' FILES; do
  grep -q "^$section" "$work/dulm.txt" || fail "dulm.1 has no $section"
done
echo "man pages, desktop entries and metainfo clean"

echo "-- the unpacked dulm"
start_xvfb || fail "no Xvfb"
export SDL_VIDEODRIVER=x11 VOC=$root/usr/share/dulm/samples/
shoot_start_screen "$root/usr/bin/dulm" "$work/package.png" || fail "no screen from the package"
mkdir "$work/lone" && cp "$root/usr/bin/dulm" "$work/lone/"
shoot_start_screen "$work/lone/dulm" "$work/fallback.png" || fail "no screen without fonts"
shoot_start_screen "$build/dulm" "$work/build.png" || fail "no screen from the build tree"
title() { convert "$1" -crop "$((640 * SCALE))x$((32 * SCALE))+$OFF_X+$OFF_Y" +repage "$2"; }
for shot in package fallback build; do title "$work/$shot.png" "$work/$shot-title.png"; done
! same_picture "$work/package-title.png" "$work/fallback-title.png" ||
  fail "the unpacked dulm draws its title in the 8 × 8 fallback font"
same_picture "$work/package.png" "$work/build.png" ||
  fail "the unpacked dulm's screen differs from the build tree's"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw
start_dulm "$work/before.png" "$root/usr/bin/dulm" || fail "no list screen"
click_at 55 61 # a sample's box
wait_for '[ "$(shoot "$work/selected.png" && pixel_of "$work/selected.png" 55 61)" = "ffff55" ] &&
  [ "$(count_colour "$work/selected.png" 181 430 299 448 ffffff)" -gt 10 ]' 20 ||
  fail "selecting a sample did not show its name"
click_at 408 440 # Play
wait_for '[ -s "$work/heard.raw" ]' 20 || fail "Play did not run the unpacked vplay"
wait_for 'xdotool search --onlyvisible --pid "$DULM_PID" >/dev/null && find_window "$DULM_PID" &&
  [ "$(shoot "$work/after.png" && pixel_of "$work/after.png" 320 300)" = "0000aa" ]' 30 ||
  fail "the list screen did not come back after playing"
click_at 475 440 # Quit
wait_for '! kill -0 "$DULM_PID" 2>/dev/null' 20 || fail "Quit did not end the program"
wait "$DULM_PID"
status=$?
DULM_PID=
[ "$status" -eq 0 ] || fail "exit status $status after Quit"
echo "package: lintian, fields, files, hardening, validators, man pages, stroke-font title, Play: passed"
