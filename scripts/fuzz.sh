#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (ASan + UBSan), runs each for N seconds
# and merges what it found into its corpus in fuzz/corpus/<name>/.
#   scripts/fuzz.sh [SECONDS] [NAME...]     (default 60 seconds, every fuzz/fuzz_*.cpp)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang libclang-rt-14-dev
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKORV_FUZZ=ON \
  "${launcher[@]}" >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do
    n=$(basename "$src" .cpp)
    names+=("${n#fuzz_}")
  done
fi
cmake --build build-fuzz -j2 --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for name in "${names[@]}"; do
  corpus=fuzz/corpus/$name
  found=build-fuzz/found/$name
  log=build-fuzz/fuzz_$name.log
  mkdir -p "$corpus" "$found"
  echo "== fuzz_$name: ${seconds}s"
  # New inputs go to a scratch folder; the repository's corpus only receives a merged, minimal set.
  if ! build-fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    "$found" "$corpus" >"$log" 2>&1; then
    status=1
    grep -E "^==[0-9]+==|SUMMARY|runtime error|Test unit written" "$log" || tail -20 "$log"
  fi
  grep -E "stat::number_of_executed_units" "$log" || true
  # Edges only (no hit counts): a corpus that reaches every edge, kept small.
  build-fuzz/fuzz/fuzz_$name -merge=1 -use_counters=0 "$corpus" "$found" 2>&1 | grep -E "MERGE-OUTER: [0-9]+ new files" || true
  echo "   corpus: $(find "$corpus" -type f | wc -l) files, $(du -sk --apparent-size "$corpus" | cut -f1) KiB"
done
exit $status
