# Sourced by scripts: times named steps and watches the disk, and prints
# both when the script ends (also when a step failed), so a slow step or a
# full disk is seen at the log's end.
#
#   step NAME COMMAND...         runs the command as the step NAME, timed
#   step_beside NAME PROGRAM...  starts the program as the step NAME in the
#                                background, beside the steps that follow;
#                                its output goes to a file meanwhile
#   step_join NAME               waits for that step, shows its output and
#                                counts it as failed when it failed
#   watch_disk PATH              samples the file system of PATH every 5 s
#   end_report TITLE FILE        prints the file under TITLE after the times
#
# The peak is the file system's use above its use at the start: on a
# shared machine it counts the other users' writes too. A failed step's
# end (for a test run, its list of failed tests) is printed once more
# after the times, so that a log read from its end names the failure.

step_names=()
step_seconds=()
step_results=()
disk_log=""
disk_watcher=""
steps_started=""
failed_ends=()
report_titles=()
report_files=()
declare -A beside_pid=() beside_started=() beside_log=()

# The end of a failed step's output: from a test run's list of failed tests
# on, or else its last lines.
_failure_end() {
  local log=$1 from
  from=$(grep -n '^The following tests FAILED:' "$log" | tail -n 1 | cut -d: -f1)
  if [ -n "$from" ]; then
    tail -n "+$from" "$log" | head -n 80
  else
    tail -n 40 "$log"
  fi
}

step() {
  local name=$1 started=$SECONDS result=ok log
  shift
  steps_started=${steps_started:-$started}
  echo "== $name"
  log=$(mktemp)
  { "$@" 2>&1 && echo 0 >"$log.status" || echo "$?" >"$log.status"; } | tee "$log"
  if [ "$(cat "$log.status" 2>/dev/null)" != 0 ]; then
    result=failed
    failed_ends+=("== $name failed; the end of its output:"$'\n'"$(_failure_end "$log")")
  fi
  rm -f "$log" "$log.status"
  step_names+=("$name")
  step_seconds+=($((SECONDS - started)))
  step_results+=("$result")
  [ "$result" = ok ]
}

# The program leads a session of its own, so that a run ended early ends it
# with all its children (a build's compilers).
step_beside() {
  local name=$1
  shift
  steps_started=${steps_started:-$SECONDS}
  echo "== $name (beside the next steps; its output follows when it ends)"
  beside_log[$name]=$(mktemp)
  beside_started[$name]=$SECONDS
  setsid "$@" >"${beside_log[$name]}" 2>&1 </dev/null &
  beside_pid[$name]=$!
}

step_join() {
  local name=$1 result=ok
  wait "${beside_pid[$name]}" || result=failed
  unset "beside_pid[$name]"
  echo "== $name (ran beside): its output"
  cat "${beside_log[$name]}"
  if [ "$result" = failed ]; then
    failed_ends+=("== $name failed; the end of its output:"$'\n'"$(_failure_end "${beside_log[$name]}")")
  fi
  rm -f "${beside_log[$name]}"
  step_names+=("$name")
  step_seconds+=($((SECONDS - beside_started[$name])))
  step_results+=("$result, beside")
  [ "$result" = ok ]
}

end_report() {
  report_titles+=("$1")
  report_files+=("$2")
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
  local status=$? i total=0 name
  [ -n "$disk_watcher" ] && kill "$disk_watcher" 2>/dev/null && wait "$disk_watcher" 2>/dev/null
  for name in "${!beside_pid[@]}"; do
    kill -TERM -- "-${beside_pid[$name]}" 2>/dev/null || kill -TERM "${beside_pid[$name]}" 2>/dev/null || true
    wait "${beside_pid[$name]}" 2>/dev/null || true
    echo "== $name (ran beside, ended early): the end of its output"
    tail -n 20 "${beside_log[$name]}"
    rm -f "${beside_log[$name]}"
  done
  echo
  echo "== step times"
  for i in "${!step_names[@]}"; do
    printf '%-28s %6d s  %3d min %02d s  %s\n' "${step_names[$i]}" "${step_seconds[$i]}" \
      $((step_seconds[i] / 60)) $((step_seconds[i] % 60)) "${step_results[$i]}"
    total=$((total + step_seconds[i]))
  done
  printf '%-28s %6d s  %3d min %02d s\n' "all steps, one by one" "$total" $((total / 60)) $((total % 60))
  if [ -n "$steps_started" ]; then
    total=$((SECONDS - steps_started))
    printf '%-28s %6d s  %3d min %02d s\n' "all steps, wall" "$total" $((total / 60)) $((total % 60))
  fi
  if [ -n "$disk_log" ]; then
    awk 'NR == 1 { start = $1 } { if ($1 > peak) peak = $1 }
         END { printf "peak disk: %.1f GiB above the start (the file system, sampled every 5 s)\n",
               (peak - start) / 1048576 }' "$disk_log"
    rm -f "$disk_log"
  fi
  for i in "${!report_files[@]}"; do
    if [ -s "${report_files[$i]}" ]; then
      echo
      echo "== ${report_titles[$i]}"
      cat "${report_files[$i]}"
    fi
  done
  for i in "${!failed_ends[@]}"; do
    echo
    echo "${failed_ends[$i]}"
  done
  return "$status"
}
trap _print_steps EXIT
