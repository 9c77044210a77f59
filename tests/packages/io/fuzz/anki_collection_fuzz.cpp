// libFuzzer target: the reader of an untrusted Anki collection file. Any
// bytes must open and read without a crash, within the connection's step
// budget and value-length limit; a schema with computed columns, triggers,
// views or virtual tables must be refused before any read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/packages/anki_collection_reader.h"
#include "core/packages/anki_sqlite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = "/tmp/anki-collection-fuzz-" + std::to_string(getpid()) + ".db";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  travik::packages::AnkiDbLimits limits;
  limits.max_value_bytes = 1 << 20;
  limits.max_steps = 50'000'000;
  auto db = travik::packages::AnkiDb::open_untrusted(path, limits);
  if (db) {
    (void)travik::packages::read_anki_collection(db->handle());
    (void)travik::packages::read_anki_notes(db->handle());
    (void)travik::packages::read_anki_cards(db->handle());
    (void)travik::packages::read_anki_revlog(db->handle());
  }
  std::remove(path.c_str());
  return 0;
}
