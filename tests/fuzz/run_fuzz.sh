# Runs one fuzz target from its seed corpus for TARN_FUZZ_SECONDS (10 by default).
#   bash run_fuzz.sh FUZZER SEED_DIR WORK_DIR
# What the fuzzer finds new goes into WORK_DIR/corpus and is used again next time;
# a failing input is kept in WORK_DIR/artifacts.
set -eu
fuzzer=$1 seeds=$2 work=$3
seconds=${TARN_FUZZ_SECONDS:-10}
. "$(dirname "$0")/fuzz_options.sh"
mkdir -p "$work/corpus" "$work/artifacts"
exec "$fuzzer" -max_total_time="$seconds" $(fuzz_options "$(basename "$fuzzer")") \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
