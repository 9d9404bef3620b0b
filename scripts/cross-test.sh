#!/usr/bin/env bash
# Cross builds everything for one Debian architecture and tests it under qemu-user:
#   scripts/cross-test.sh ARCH [NATIVE_BUILD]      ARCH: i386, arm64 or s390x
# The target's -dev packages (the library build-dependencies of debian/control, with libc and
# libstdc++) are fetched by apt into a private state and unpacked into a sysroot, all under
# build-cross/ARCH/ (the downloads stay there, so a second run fetches nothing); the machine's
# own package set and architectures are left alone. The build tools are built for this machine
# by the build itself. Then the unit tests run under qemu-ARCH (ctest, through
# CMAKE_CROSSCOMPILING_EMULATOR), less those qemu-user cannot run (listed below with the
# reason), and the target's vplay --wav and --info output for every sample is compared byte for
# byte with the native build's (NATIVE_BUILD, default build/, built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
arch=${1:?usage: $0 i386|arm64|s390x [NATIVE_BUILD]}
native=$(realpath -m "${2:-build}")
jobs=${BUILD_JOBS:-$(nproc)}

case $arch in
  i386) triple=i686-linux-gnu multiarch=i386-linux-gnu processor=i686 qemu=qemu-i386 ;;
  arm64) triple=aarch64-linux-gnu multiarch=$triple processor=aarch64 qemu=qemu-aarch64 ;;
  s390x) triple=s390x-linux-gnu multiarch=$triple processor=s390x qemu=qemu-s390x ;;
  *)
    echo "usage: $0 i386|arm64|s390x [NATIVE_BUILD]" >&2
    exit 2
    ;;
esac
scripts/deps.sh cross "$triple"

# Unit tests that qemu-user cannot run, with the reason: "ARCH|all TEST" (ctest names; a
# trailing * matches every case of a suite).
excluded_everywhere=(
  # A target binary run through /bin/sh fails with "Exec format error" unless qemu is
  # registered with binfmt, which would change the machine.
  "all FontFiles.AnInstalledProgramPrefersTheCurrentFoldersFont"
  # posix_spawnp under qemu-user reports success even when the exec fails.
  "all DesktopProgramsTest.RunsTheArgumentsAsTheyAreAndReadsTheAnswer"
  # qemu-user cannot deliver the highest real-time signal.
  "all FillInPlace.SignalsDuringTheCopyWaitUntilTheTargetIsWhole"
  # qemu-i386 keeps the threads' TLS segments in one table shared by all of them and reloads %gs
  # from it when a signal handler returns, so a thread that handled a signal takes another's
  # identity: pthread_join then fails with EDEADLK ("Resource deadlock avoided"). The pty
  # shell's SIGCHLD meets its reader thread so; tests/delivery/qemu_join_after_signal.c shows it
  # alone (run below).
  "i386 PtyShellTest.*"
)
excluded=()
for entry in "${excluded_everywhere[@]}"; do
  case ${entry%% *} in all | "$arch") excluded+=("${entry#* }") ;; esac
done

dir=$source/build-cross/$arch
state=$dir/apt
sysroot=$dir/sysroot
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/etc"
touch "$state/status"

# The libraries of the package build, as the target's -dev packages.
packages=(libc6-dev libstdc++-12-dev)
while read -r name; do packages+=("$name"); done < <(scripts/deps.sh list | grep '^lib.*-dev$')

apt_private() {
  apt-get -qq -o APT::Architecture="$arch" -o APT::Architectures::="$arch" \
    -o Dir::State::Lists="$state/lists" -o Dir::State::status="$state/status" \
    -o Dir::Cache="$state/cache" -o Dir::Etc::preferencesparts="$state/etc" \
    -o APT::Sandbox::User=root -o Debug::NoLocking=1 "$@"
}

wanted="${packages[*]}"
if [ "$(cat "$sysroot.packages" 2>/dev/null)" != "$wanted" ]; then
  echo "-- sysroot for $arch: ${packages[*]}"
  [ -n "$(ls "$state/lists" | grep -v partial)" ] || apt_private update
  apt_private install -y --download-only "${packages[@]}" >/dev/null
  rm -rf "$sysroot"
  mkdir -p "$sysroot/usr/lib"
  for deb in "$state/cache/archives"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  # Merged /usr, as on an installed system: /lib's files join /usr/lib, and links that point
  # into / point into the sysroot instead.
  for top in lib lib32 lib64; do
    if [ -d "$sysroot/$top" ] && [ ! -L "$sysroot/$top" ]; then
      mkdir -p "$sysroot/usr/$top"
      cp -a "$sysroot/$top/." "$sysroot/usr/$top/"
      rm -rf "${sysroot:?}/$top"
      ln -s "usr/$top" "$sysroot/$top"
    fi
  done
  find "$sysroot" -type l -lname '/*' | while IFS= read -r link; do
    ln -sfn "$sysroot$(readlink "$link")" "$link"
  done
  echo "$wanted" >"$sysroot.packages"
fi

toolchain=$dir/toolchain.cmake
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $processor)
set(CMAKE_SYSROOT $sysroot)
set(CMAKE_LIBRARY_ARCHITECTURE $multiarch)
set(CMAKE_C_COMPILER $triple-gcc)
set(CMAKE_CXX_COMPILER $triple-g++)
set(CMAKE_FIND_ROOT_PATH $sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR $qemu;-L;$sysroot)
set(ENV{PKG_CONFIG_SYSROOT_DIR} $sysroot)
set(ENV{PKG_CONFIG_LIBDIR} $sysroot/usr/lib/$multiarch/pkgconfig:$sysroot/usr/share/pkgconfig)
EOF

echo "-- cross build for $arch"
BUILD_JOBS=$jobs scripts/build.sh "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DBUILD_TESTING=ON -DDULM_BENCHMARKS=OFF

echo "-- unit tests under $qemu"
exclude=$(printf '%s\n' "${excluded[@]}" | sed 's/\./\\./g; s/\*$/.*/; s/^/^/; s/$/$/' | paste -sd '|')
ctest --test-dir "$dir/build" -L unit -j "$jobs" --timeout 300 --output-on-failure \
  ${exclude:+-E "$exclude"} | grep -v '^ *Start \|Passed' | grep -v '^$'
echo "excluded as qemu-user cannot run them: ${excluded[*]}"
echo "-- the same pthread_join after a signal handler, alone, under $qemu"
"$triple-gcc" --sysroot="$sysroot" -O2 -pthread tests/delivery/qemu_join_after_signal.c \
  -o "$dir/join_after_signal"
"$qemu" -L "$sysroot" "$dir/join_after_signal" || true

echo "-- vplay's output against the native build's"
[ -x "$native/vplay" ] || BUILD_TARGETS="vplay samples" scripts/build.sh "$native"
out=$dir/compare
rm -rf "$out"
mkdir -p "$out/native" "$out/$arch"
samples=("$native"/samples/*.VOC)
differ=0
for sample in "${samples[@]}"; do
  name=$(basename "$sample" .VOC)
  for side in native "$arch"; do
    if [ "$side" = native ]; then run=("$native/vplay"); else run=("$qemu" -L "$sysroot" "$dir/build/vplay"); fi
    "${run[@]}" --info "$sample" >"$out/$side/$name.info" 2>&1 || true
    "${run[@]}" -qq --wav "$out/$side/$name.wav" "$sample" 2>"$out/$side/$name.err" || true
  done
  for kind in info wav err; do
    cmp -s "$out/native/$name.$kind" "$out/$arch/$name.$kind" || {
      echo "differs: $name.$kind"
      differ=$((differ + 1))
    }
  done
done
echo "$arch: ${#samples[@]} samples, --info and --wav compared, $differ differ"
[ "$differ" -eq 0 ]
