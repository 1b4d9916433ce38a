# The libFuzzer options every run of a fuzz target uses; run_fuzz.sh and
# fuzz_long.sh source this file.
#   fuzz_options fuzz_NAME
# -max_len is the largest input the fuzzer makes. Each is big enough for every
# behaviour of its readers: a text file of 40000 bytes holds a field longer than a
# string may be (32767 bytes, "Out of string space") and reaches past two of the
# 16 KB windows an input file is read through; a font input holds a text of up to
# 4095 bytes and a font file past the 64 KB window of byte access. A run that takes
# a second is a failure (-timeout); no input's honest work comes near it.
fuzz_options() {
  local max_len=40000
  [ "$1" = fuzz_font ] && max_len=75000
  echo -max_len=$max_len -timeout=1 -rss_limit_mb=2048
}
