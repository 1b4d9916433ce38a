# Runs every fuzz target on all cores until each has made at least RUNS executions,
# one target after another, and says for each what it did.
#   bash fuzz_long.sh BUILD_DIR RUNS JOBS
# libFuzzer's fork mode runs JOBS fuzzing processes at once from the target's corpus
# (WORK = BUILD_DIR/fuzz/NAME, the one `make test-fuzz` grows too), merges what they
# find into it, and ends once the jobs it has merged add up to RUNS executions; the
# jobs still running then are stopped and not counted. Any failure, a timeout or
# running out of memory included, ends the target's run at once: the input is kept
# in WORK/artifacts, the whole log in WORK/long.log.
set -u
build=$1 runs=$2 jobs=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/fuzz_options.sh"

clock() { printf '%d:%02d:%02d' $(($1 / 3600)) $(($1 / 60 % 60)) $(($1 % 60)); }

failed=0 summary=""
for name in field_reader palette content font; do
  work=$build/fuzz/$name
  rm -rf "$work/endings"
  mkdir -p "$work/corpus" "$work/artifacts" "$work/endings"
  echo "fuzz_$name: $jobs jobs until $runs executions..."
  start=$(date +%s)
  TARN_FUZZ_ENDINGS=$work/endings "$build/fuzz_$name" -fork="$jobs" -runs="$runs" \
    -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 $(fuzz_options "fuzz_$name") \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$here/corpus/$name" >"$work/long.log" 2>&1
  code=$?
  seconds=$(($(date +%s) - start))
  # The parent's line after each merged job: "#N: cov: ... oom/timeout/crash: a/b/c ...".
  last=$(grep -E '^#[0-9]+: cov:' "$work/long.log" | tail -n 1)
  executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"${last:-#0:}")
  faults=$(sed -nE 's/.*oom\/timeout\/crash: ([0-9\/]+).*/\1/p' <<<"$last")
  if [ "$code" -eq 0 ] && grep -q '^INFO: fuzzed for [0-9]* iterations' "$work/long.log"; then
    ended="reached $runs executions"
  else
    ended="FAILED with exit code $code (see $work/long.log)"
    failed=1
  fi
  rate=$((executions / (seconds > 0 ? seconds : 1)))
  line="fuzz_$name: $executions executions in $(clock "$seconds") ($rate a second on $jobs jobs), oom/timeout/crash ${faults:-?}; $ended"
  echo "$line"
  summary+="$line"$'\n'
  echo "  how the runs ended, in every job (the ones stopped at the end included):"
  cat "$work/endings"/* 2>/dev/null |
    awk -F'\t' '{ n[$2] += $1 } END { for (h in n) printf "  %12d  %s\n", n[h], h }' | sort -k2
  if [ "$failed" -eq 1 ]; then
    grep -E 'fuzz failure|ERROR: |runtime error|SUMMARY|Test unit written|Timeout|out-of-memory' \
      "$work/long.log" | head -n 20
  fi
done
echo
printf '%s' "$summary"
exit "$failed"
