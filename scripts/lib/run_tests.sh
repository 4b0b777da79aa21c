#!/usr/bin/env bash
# Runs a build's tests, then once more those that failed: a window or
# server test shares a loaded machine with the rest, and the second output
# shows whether a failure comes back. A test that passed only on its retry
# is no pass to hide: the report (scripts/lib/test_report.py) names it with
# its first try's output, beside every skipped test and its reason, and is
# written to REPORT as well.
#
# Usage: scripts/lib/run_tests.sh BUILD REPORT [ctest options...]
set -uo pipefail
build=$1 report=$2
shift 2
tries="$(cd "$build" && pwd)/test-tries"
rm -rf "$tries"
mkdir -p "$tries"
ctest --test-dir "$build" --output-on-failure --output-junit "$tries/first.xml" "$@"
status=$?
retry=()
if [ "$status" != 0 ] && [ -s "$build/Testing/Temporary/LastTestsFailed.log" ]; then
  echo "== the failed tests once more"
  ctest --test-dir "$build" --rerun-failed --output-on-failure --output-junit "$tries/retry.xml" "$@"
  status=$?
  retry=("$tries/retry.xml")
fi
python3 "$(dirname "$0")/test_report.py" "$tries/first.xml" "${retry[@]}" >"$report"
cat "$report"
exit "$status"
