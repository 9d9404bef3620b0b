#!/bin/sh
# check_needed.sh PATTERN BINARY...: fails when a binary needs a shared library whose name
# matches the extended regular expression PATTERN (readelf's NEEDED entries).
set -eu
pattern=$1
shift
status=0
for binary in "$@"; do
  needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if printf '%s\n' "$needed" | grep -Eq "$pattern"; then
    echo "$(basename "$binary") needs $(printf '%s\n' "$needed" | grep -E "$pattern" | tr '\n' ' ')"
    status=1
  fi
done
exit $status
