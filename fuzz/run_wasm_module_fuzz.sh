#!/bin/sh
# Builds the WebAssembly decoder/validator fuzz target with clang and
# libFuzzer, then runs it for a bounded time, seeded with the test suite's
# modules. Usage: fuzz/run_wasm_module_fuzz.sh [seconds]
# (needs: apt-get install clang-16; libstdc++ 12's <expected> is enabled for
# clang 16 by raising __cpp_concepts, which clang 16 implements).
set -eu
SECONDS_TO_RUN="${1:-60}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${FUZZ_OUT:-$ROOT/build/fuzz-wasm}"
CXX="${CXX_FUZZ:-clang++-16}"
mkdir -p "$OUT/obj" "$OUT/corpus"

FLAGS="-std=c++2b -O1 -g -Wno-macro-redefined -D__cpp_concepts=202002L -fsanitize=fuzzer-no-link,address,undefined -I$ROOT $(pkg-config --cflags fmt)"
for source in "$ROOT"/core/plugins/wasm/*.cpp "$ROOT"/core/store/types/error.cpp; do echo "$source"; done |
  xargs -P 3 -I{} sh -c "$CXX $FLAGS -c {} -o $OUT/obj/\$(basename {} .cpp).o"
$CXX $FLAGS -c "$ROOT/fuzz/wasm_module_fuzz.cpp" -o "$OUT/obj/wasm_module_fuzz_main.o"
$CXX -fsanitize=fuzzer,address,undefined "$OUT"/obj/*.o -o "$OUT/wasm_module_fuzz" $(pkg-config --libs fmt)
find "$ROOT/tests/fixtures/wasm-testsuite" -name '*.wasm' -size -64k | head -500 | xargs -I{} cp {} "$OUT/corpus/" 2>/dev/null || true
"$OUT/wasm_module_fuzz" -max_total_time="$SECONDS_TO_RUN" -timeout=10 "$OUT/corpus"
