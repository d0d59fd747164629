#!/usr/bin/env bash
# Fails, naming each file and line, when a source outside the operating system's own folders
# includes a POSIX or other system-specific header: that code belongs behind an interface with
# its implementation in platform/posix/, so that a Windows build can put its own beside it.
# The drivers and the tests are system-specific by nature; so are the benchmarks, which measure
# the program on Linux from outside.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

allowed='^(platform/posix|platform/drivers|tests|bench)/'
headers='unistd|fcntl|pwd|grp|dirent|dlfcn|link|elf|poll|spawn|signal|pthread|sched|semaphore'
headers+='|termios|syslog|libgen|glob|fnmatch|wordexp|netdb|strings|ucontext|mqueue|aio|utmpx?'
headers+='|sys/[a-z_/]+|arpa/[a-z_/]+|netinet/[a-z_/]+|net/[a-z_/]+'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*<($headers)\\.h>"

if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z '*.cpp' '*.h' '*.cc' '*.hpp')
else
  mapfile -d '' files < <(find . -path ./build -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) -printf '%P\0')
fi

found=0
for file in "${files[@]}"; do
  [[ $file =~ $allowed ]] && continue
  while IFS=: read -r line text; do
    echo "$file:$line: system header outside platform/posix/: ${text#"${text%%[![:space:]]*}"}" >&2
    found=1
  done < <(grep -nE "$pattern" "$file" || true)
done
exit $found
