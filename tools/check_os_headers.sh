#!/usr/bin/env bash
# Fails, naming each file and line, when a source outside the operating system's own folders
# includes a POSIX, Windows or other system-specific header: that code belongs behind an
# interface with its implementations in platform/posix/ and platform/win32/.
# The drivers and the tests are system-specific by nature; so are the benchmarks, which measure
# the program on Linux from outside.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

allowed='^(platform/posix|platform/win32|platform/drivers|tests|bench)/'
headers='unistd|fcntl|pwd|grp|dirent|dlfcn|link|elf|poll|spawn|signal|pthread|sched|semaphore'
headers+='|termios|syslog|libgen|glob|fnmatch|wordexp|netdb|strings|ucontext|mqueue|aio|utmpx?'
headers+='|sys/[a-z_/]+|arpa/[a-z_/]+|netinet/[a-z_/]+|net/[a-z_/]+'
# Windows: its headers turn names of ours into macros (PostMessage, MessageBox, DrawText ...).
headers+='|windows|winuser|wingdi|winbase|shellapi|shlobj|mmsystem|timeapi|objbase|knownfolders'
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
    echo "$file:$line: system header outside the operating systems' folders: ${text#"${text%%[![:space:]]*}"}" >&2
    found=1
  done < <(grep -nE "$pattern" "$file" || true)
done
# A header that includes <windows.h> hands its macros to every file that includes it, portable
# ones too: only the Win32 sources themselves take it in, through platform/win32/windows_api.h.
for file in "${files[@]}"; do
  [[ $file == *.h && $file != platform/win32/windows_api.h && $file != tests/* ]] || continue
  while IFS=: read -r line text; do
    echo "$file:$line: a header includes the Windows API: ${text#"${text%%[![:space:]]*}"}" >&2
    found=1
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*(<windows\.h>|"platform/win32/windows_api\.h")' "$file" || true)
done
exit $found
