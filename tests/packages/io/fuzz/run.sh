#!/bin/sh
# Builds the package fuzz targets with clang and libFuzzer, then runs each
# for a bounded time. Usage: tests/packages/io/fuzz/run.sh [seconds per target]
# Needs clang-16 (Debian package clang-16); libstdc++ 12's <expected> is
# enabled for it by raising __cpp_concepts, which clang 16 implements.
set -eu
SECONDS_PER_TARGET="${1:-60}"
ROOT="$(cd "$(dirname "$0")/../../../.." && pwd)"
OUT="${FUZZ_OUT:-$ROOT/build/fuzz-packages}"
CXX="${CXX_FUZZ:-clang++-16}"
mkdir -p "$OUT/obj"

FLAGS="-std=c++2b -O1 -g -Wno-macro-redefined -D__cpp_concepts=202002L -fsanitize=fuzzer-no-link,address,undefined -I$ROOT"
CFLAGS_LIBS="$(pkg-config --cflags re2 gumbo libzip libzstd liblzma zlib icu-uc icu-i18n sqlite3 fmt libsodium)"
LIBS="$(pkg-config --libs re2 gumbo libzip libzstd liblzma zlib icu-uc icu-i18n sqlite3 fmt libsodium) -lbz2"

echo "compiling the package sources"
for source in "$ROOT"/core/packages/*.cpp "$ROOT"/core/store/types/*.cpp; do
  echo "$source"
done | xargs -P 3 -I{} sh -c "$CXX $FLAGS $CFLAGS_LIBS -c {} -o $OUT/obj/\$(basename {} .cpp).o"
# The package checksums use the scheduler's SipHash (its file name is taken
# by the packages' own wrapper).
# shellcheck disable=SC2086
"$CXX" $FLAGS -c "$ROOT/core/srs/siphash.cpp" -o "$OUT/obj/srs_siphash.o"

# Seeds: one valid share code and one valid archive, so that mutations
# reach past the outer layers.
mkdir -p "$OUT/corpus-share_code" "$OUT/corpus-travik_archive" "$OUT/corpus-html_sanitizer" "$OUT/corpus-json_text" "$OUT/corpus-anki_collection" \
  "$OUT/corpus-json_fast_path"
python3 - "$OUT" <<'PY'
import base64, json, sys, zipfile, zlib
out = sys.argv[1]
card = {"card_type": "basic", "front_content": "<b>f</b>", "back_content": "![image](/media/a.png)",
        "ease_factor": 2.5, "interval": 1, "card_state": "new", "due_date": "", "stability": 0.0, "difficulty": 0.0}
payload = {"deck_name": "D", "deck_description": "", "cards": [card]}
open(out + "/corpus-share_code/seed", "wb").write(base64.b64encode(zlib.compress(json.dumps(payload).encode(), 6)))
deck = dict(payload, version="1.0", media_files=["a.png"])
with zipfile.ZipFile(out + "/corpus-travik_archive/seed", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("deck.json", json.dumps(deck))
    z.writestr("media/a.png", b"\x89PNG")
open(out + "/corpus-json_text/seed", "w").write(
    '{"imageSrc": "a.png", "shapes": [{"x": 1.5, "y": -2e-7, "tags": ["\\u00e9", null, true]}]}')
open(out + "/corpus-json_fast_path/seed", "wb").write(json.dumps(
    dict(deck, cards=[dict(card, front_content="\u00e9\n\U0001F600 \"q\"", interval=-3, stability=1e-7)]),
    ensure_ascii=False).encode())
open(out + "/corpus-html_sanitizer/seed", "w").write(
    '<div><b onclick="x()">a</b><a href="javascript:y">l</a><img src=a.png><script>z</script></div>')
import sqlite3
seed = sqlite3.connect(out + "/corpus-anki_collection/seed")
seed.executescript("""
CREATE TABLE col (id integer primary key, crt integer, models text, decks text);
CREATE TABLE notes (id integer primary key, mid integer, flds text, tags text,
  big text GENERATED ALWAYS AS (printf('%.*c', mid, 'x')) VIRTUAL);
CREATE TABLE cards (id integer primary key, nid integer, did integer, ord integer, type integer, queue integer,
  due integer, ivl integer, factor integer, reps integer, lapses integer, left integer, flags integer, data text);
CREATE TABLE revlog (id integer primary key, cid integer, ease integer, ivl integer, lastIvl integer,
  factor integer, time integer, type integer);
INSERT INTO notes (id, mid, flds, tags) VALUES (1, 1000, 'a' || char(31) || 'b', '');
""")
seed.close()
PY

for target in share_code travik_archive html_sanitizer json_text json_fast_path anki_collection; do
  echo "linking ${target}_fuzz"
  # shellcheck disable=SC2086
  "$CXX" $FLAGS -fsanitize=fuzzer "$ROOT/tests/packages/io/fuzz/${target}_fuzz.cpp" "$OUT"/obj/*.o $LIBS \
    -o "$OUT/${target}_fuzz"
  echo "running ${target}_fuzz for ${SECONDS_PER_TARGET}s"
  "$OUT/${target}_fuzz" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -max_len=65536 \
    "$OUT/corpus-$target"
done
