#!/usr/bin/env bash
# Keeps the host out of the picker's own code: only platform/ may reach SDL, POSIX, the C
# library's process, file and environment calls.
set -u
src=${1:?source folder}
files=$(ls "$src"/DULM.cpp "$src"/{driver,catalogue,screen,mouse,selection}/*.{h,cpp} 2>/dev/null)
status=0
check() {
  local what=$1 pattern=$2
  local hits
  hits=$(grep -n -P "$pattern" $files)
  if [ -n "$hits" ]; then
    echo "host access ($what) outside platform/:"
    echo "$hits"
    status=1
  fi
}
check "header" '#\s*include\s*<(SDL|cstdio|stdio\.h|cstdlib|stdlib\.h|unistd\.h|dirent\.h|sys/|fcntl\.h|termios\.h|csignal|signal\.h|spawn\.h|iostream|fstream|filesystem|thread|chrono)'
check "call" '(?<!dos::)\b(getenv|system|exit|printf|fprintf|snprintf|opendir|readdir|fopen|popen|fork|execv\w*|posix_spawn\w*)\s*\('
check "SDL" '\bSDL_'
[ $status -eq 0 ] && echo "boundary clean"
exit $status
