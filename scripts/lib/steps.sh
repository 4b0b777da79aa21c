# Sourced by scripts: times named steps and watches the disk, and prints
# both when the script ends (also when a step failed), so a slow step or a
# full disk is seen at the log's end.
#
#   step NAME COMMAND...   runs the command as the step NAME, timed
#   watch_disk PATH        samples the file system of PATH every 5 s
#
# The peak is the file system's use above its use at the start: on a
# shared machine it counts the other users' writes too.

step_names=()
step_seconds=()
step_results=()
disk_log=""
disk_watcher=""

step() {
  local name=$1 started=$SECONDS result=ok
  shift
  echo "== $name"
  "$@" || result=failed
  step_names+=("$name")
  step_seconds+=($((SECONDS - started)))
  step_results+=("$result")
  [ "$result" = ok ]
}

_used_kib() { df -Pk "$1" | awk 'NR == 2 { print $3 }'; }

watch_disk() {
  disk_log=$(mktemp)
  local path=$1 start
  start=$(_used_kib "$path")
  echo "$start" >"$disk_log"
  (
    trap 'exit 0' TERM
    while sleep 5; do _used_kib "$path" >>"$disk_log"; done
  ) &
  disk_watcher=$!
}

_print_steps() {
  local status=$? i total=0
  [ -n "$disk_watcher" ] && kill "$disk_watcher" 2>/dev/null && wait "$disk_watcher" 2>/dev/null
  echo
  echo "== step times"
  for i in "${!step_names[@]}"; do
    printf '%-28s %6d s  %3d min %02d s  %s\n' "${step_names[$i]}" "${step_seconds[$i]}" \
      $((step_seconds[i] / 60)) $((step_seconds[i] % 60)) "${step_results[$i]}"
    total=$((total + step_seconds[i]))
  done
  printf '%-28s %6d s  %3d min %02d s\n' "all steps" "$total" $((total / 60)) $((total % 60))
  if [ -n "$disk_log" ]; then
    awk 'NR == 1 { start = $1 } { if ($1 > peak) peak = $1 }
         END { printf "peak disk: %.1f GiB above the start (the file system, sampled every 5 s)\n",
               (peak - start) / 1048576 }' "$disk_log"
    rm -f "$disk_log"
  fi
  return "$status"
}
trap _print_steps EXIT
