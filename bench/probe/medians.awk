# The probe's result lines ("NAME key=value ... exit=N"), gathered per program and key, for a
# report's END block to take medians of. A run that did not end with exit code 0 is noted in
# `bad`. Used together with a script of the report's own: awk -f medians.awk -f report.awk.

function median(list, n,   i, j, t, v) {
  n = split(list, v, " ")
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
  return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}

{
  for (i = 2; i <= NF; i++) { split($i, kv, "="); values[$1, kv[1]] = values[$1, kv[1]] " " kv[2] }
  if ($NF != "exit=0") bad = bad " " $1 "(" $NF ")"
}
