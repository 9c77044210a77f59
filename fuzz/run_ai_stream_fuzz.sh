#!/bin/sh
# Builds the stream-framing and answer-parser fuzz target with clang and
# libFuzzer, then runs it for a bounded time.
# Usage: fuzz/run_ai_stream_fuzz.sh [seconds]   (needs: apt-get install clang-16)
# libstdc++ 12's <expected> is enabled for clang 16 by raising __cpp_concepts,
# which clang 16 implements.
set -eu
SECONDS_TO_RUN="${1:-60}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${FUZZ_OUT:-$ROOT/build/fuzz-ai}"
CXX="${CXX_FUZZ:-clang++-16}"
mkdir -p "$OUT/obj" "$OUT/corpus"

FLAGS="-std=c++2b -O1 -g -Wno-macro-redefined -D__cpp_concepts=202002L -fsanitize=fuzzer-no-link,address,undefined -I$ROOT $(pkg-config --cflags fmt icu-uc libcurl)"
SOURCES="framed_stream stream_events text_util card_prompts json_record untrusted remediation kb_index icu_regex gateway_client http_client http_status provider_support llm_types reply_error_text"

for name in $SOURCES; do echo "$ROOT/core/ai/$name.cpp"; done | { cat; echo "$ROOT/core/store/types/error.cpp"; echo "$ROOT/core/store/types/bounded_json.cpp"; } |
  xargs -P 3 -I{} sh -c "$CXX $FLAGS -c {} -o $OUT/obj/\$(basename {} .cpp).o"
$CXX $FLAGS -c "$ROOT/fuzz/ai_stream_fuzz.cpp" -o "$OUT/obj/ai_stream_fuzz_main.o"
$CXX -fsanitize=fuzzer,address,undefined "$OUT"/obj/*.o -o "$OUT/ai_stream_fuzz" \
  $(pkg-config --libs fmt icu-uc icu-i18n libcurl libcrypto)
"$OUT/ai_stream_fuzz" -max_total_time="$SECONDS_TO_RUN" "$OUT/corpus"
