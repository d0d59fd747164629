#!/usr/bin/env bash
# Checks that the folders of platform/ include each other in one direction only: a file may
# include from its own folder or from a lower floor, never from its floor's neighbours or above.
# Within drivers/ each driver's folder includes no other driver's: what several drivers use lies
# in a shared folder of its own, and only the chooser beside them (drivers/*.cpp) names them
# all. platform/ never includes a program header. Every file is read, whatever its extension.
# Each fault is printed as file:line and fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Floor of each folder of platform/, bottom first; folders on one floor do not include each other.
floors='
base 0
runtime 0
system 0
graphics 1
files 2
core 3
posix 4
win32 4
controls 5
drivers 5
description 6
'

# The folders of drivers/ that several drivers may include: the key table, FreeType's text and
# GDI's text, the AT-SPI bridge. They include no driver's folder, nor each other.
shared_drivers='keysyms freetype gdi atspi'

# One awk over every file; platform/CMakeLists.txt, beside the folders, is the build's and
# includes nothing.
mapfile -d '' files < <(find platform -type f ! -path platform/CMakeLists.txt -print0 | sort -z)
awk -v floors="$floors" -v shared="$shared_drivers" '
    BEGIN {
      n = split(floors, f, "\n")
      for (i = 1; i <= n; i++) if (split(f[i], w, " ") == 2) floor[w[1]] = w[2]
      n = split(shared, w, " ")
      for (i = 1; i <= n; i++) isShared[w[i]] = 1
    }
    FNR == 1 {
      parts = split(FILENAME, p, "/")
      from = p[2]
      fromDriver = parts > 3 ? p[3] : ""  # the folder in drivers/; "" beside them
      if (!(from in floor)) { printf "%s: folder platform/%s has no floor\n", FILENAME, from; bad = 1 }
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      match($0, /"[^"]*"/)
      path = substr($0, RSTART + 1, RLENGTH - 2)
      if (path ~ /^(app|saver|settings)\//) {
        printf "%s:%d: platform/ includes the program header %s\n", FILENAME, FNR, path
        bad = 1
        next
      }
      if (path !~ /^platform\//) next
      depth = split(path, q, "/")
      to = q[2]
      if (to == "drivers" && from == "drivers") {
        toDriver = depth > 3 ? q[3] : ""
        if (fromDriver == "" || toDriver == fromDriver) next
        if (toDriver == "") {
          printf "%s:%d: platform/drivers/%s includes the chooser of drivers %s\n", FILENAME, FNR,
                 fromDriver, path
          bad = 1
        } else if (!(toDriver in isShared) || (fromDriver in isShared)) {
          printf "%s:%d: platform/drivers/%s includes %s, of another driver\n", FILENAME, FNR,
                 fromDriver, path
          bad = 1
        }
        next
      }
      if (to == from || !(from in floor)) next
      if (!(to in floor)) {
        printf "%s:%d: %s is in folder platform/%s, which has no floor\n", FILENAME, FNR, path, to
        bad = 1
      } else if (floor[to] >= floor[from]) {
        printf "%s:%d: platform/%s (floor %d) includes %s (floor %d)\n", FILENAME, FNR, from,
               floor[from], path, floor[to]
        bad = 1
      }
    }
    END { exit bad }
  ' "${files[@]}" || { echo "check_layers: an include goes against the floors of platform/ or between its drivers (CONTRIBUTING.md, Layout)" >&2; exit 1; }
