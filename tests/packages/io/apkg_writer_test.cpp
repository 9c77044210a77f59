/*
 * Tests the parts of a package export separately, then a whole export. Checksums, tags, the JSON
 * documents and cloze numbering are compared with fixed results. The round trip writes three notes
 * to bytes, looks at the zip entries, saves the bytes to a temporary file and parses that with the
 * package reader. Expected ids come from the same derivation functions rather than from literals.
 */
#include "core/packages/apkg_writer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/clock/wall_clock.h"
#include "core/packages/anki_package_reader.h"
#include "core/packages/apkg_writer_ids.h"
#include "core/packages/siphash.h"
#include "core/packages/zip_reader.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

TEST(ApkgChecksum, SipHash13WithZeroKey) {
  // Reference values from another SipHash-1-3 implementation with a zero key.
  EXPECT_EQ(siphash13_zero_key("abcdefghijk"), 1450545860578130900ULL);
  EXPECT_EQ(anki_field_checksum("hello"), 2282458841u);
  EXPECT_EQ(anki_field_checksum(""), 600129007u);
  EXPECT_EQ(anki_field_checksum("Canberra was founded in {{c1::1913}}."), 3966041589u);
}

TEST(ApkgTags, NormalisesSeparators) {
  EXPECT_EQ(apkg_tags("  "), "");
  // Commas, spaces and tabs all separate tags, and a run of them counts once. The result has a
  // space at both ends, while input of blanks alone gives an empty string without that padding.
  EXPECT_EQ(apkg_tags("a, b\tc,,d"), " a b c d ");
}

TEST(ApkgHeader, DocumentsAreSortedAndEscaped) {
  auto decks = nlohmann::json::parse(apkg_decks_json(1700000000001, "A \"q\" \\ \n ü", ""));
  EXPECT_EQ(decks["1700000000001"]["name"], "A \"q\" \\ \n ü");
  EXPECT_EQ(decks["1700000000001"]["desc"], "");
  EXPECT_NE(apkg_decks_json(1, "ü", "").find("ü"), std::string::npos);  // written as UTF-8, not escaped
  std::string conf = apkg_conf_json(1700000000001);
  // Key order is checked on the raw text, because parsing into nlohmann::json would sort the keys
  // and hide a wrong order.
  EXPECT_LT(conf.find("\"activeDecks\""), conf.find("\"addToCur\""));
  EXPECT_LT(conf.find("\"curDeck\""), conf.find("\"curModel\""));
  std::string dconf = apkg_dconf_json();
  // These are searched as text because a parsed 1.0 equals 1, which would hide a lost fraction.
  EXPECT_NE(dconf.find("\"fuzz\":0.05"), std::string::npos);
  EXPECT_NE(dconf.find("\"ivlFct\":1.0"), std::string::npos);
  EXPECT_NE(dconf.find("\"ease4\":1.3"), std::string::npos);
  auto models = nlohmann::json::parse(apkg_models_json());
  // The lengths pin fixed texts: adding or removing even one byte in them fails here.
  EXPECT_EQ(models["1700000000000"]["css"].get<std::string>().size(), 182u);
  EXPECT_EQ(models["1700000000000"]["latexPre"].get<std::string>().size(), 178u);
  EXPECT_EQ(models["1700000000000"]["tmpls"][0]["afmt"].get<std::string>().size(), 33u);
  EXPECT_EQ(apkg_models_json(), apkg_models_json());
}

TEST(ApkgWriter, ExportedPackageReadsBackWithEveryCardAndBack) {
  // The notes cover a picture with two tags, a cloze without a number, and a card empty on both
  // sides, which must still be exported.
  ApkgExport model{"deck-1",
                   "Lang::French",
                   "",
                   {{"Bonjour <img src=\"a.png\">", "Hello", "greeting, fr", "card-1", ApkgNoteKind::Basic},
                    {"The capital is {{Paris}}.", "extra", "", "card-2", ApkgNoteKind::Cloze},
                    {"", "", "", "card-3", ApkgNoteKind::Basic}},
                   {{"a.png", "png"}}};
  auto bytes = write_apkg_bytes(model, system_clock()->unix_now_seconds());
  ASSERT_TRUE(bytes.has_value()) << bytes.error().display();
  auto zip = ZipArchive::open_bytes(*bytes);
  ASSERT_TRUE(zip.has_value());
  ASSERT_EQ(zip->entry_count(), 3u);
  EXPECT_EQ(zip->entry(0)->name, "collection.anki2");
  // The picture is stored under its index in the media list, not as a.png.
  EXPECT_EQ(zip->entry(1)->name, "0");
  EXPECT_EQ(zip->entry(2)->name, "media");

  testing::TempDir dir;
  std::string path = dir.file("out.apkg");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before parse_apkg opens it.
  std::ofstream(path, std::ios::binary) << *bytes;
  auto parsed = parse_apkg(path, dir.file("media"), nullptr, system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  ASSERT_EQ(parsed->notes.size(), 3u);
  // Finds a note by derived id, so the order of the parsed notes does not matter. An unknown id
  // fails the test but still returns a valid reference, which relies on the size assertion above.
  auto note = [&](const char* stored_id) -> const AnkiNote& {
    auto found = std::find_if(parsed->notes.begin(), parsed->notes.end(),
                              [&](const AnkiNote& n) { return n.id == apkg_note_id(stored_id); });
    EXPECT_NE(found, parsed->notes.end()) << stored_id;
    return found == parsed->notes.end() ? parsed->notes.front() : *found;
  };
  EXPECT_EQ(note("card-1").flds, "Bonjour <img src=\"a.png\">\x1fHello");
  EXPECT_EQ(note("card-1").tags, " greeting fr ");
  EXPECT_EQ(parsed->collection.note_types.at(note("card-1").mid).kind, 0);
  // The literal is split after \x1f, the field separator, because the "e" of "extra" would
  // otherwise be read as another hex digit.
  EXPECT_EQ(note("card-2").flds,
            "The capital is {{c1::Paris}}.\x1f"
            "extra");
  EXPECT_EQ(parsed->collection.note_types.at(note("card-2").mid).kind, 1);
  EXPECT_EQ(note("card-3").flds, "\x1f");
  EXPECT_EQ(parsed->collection.decks.at(apkg_deck_id("deck-1")), "Lang::French");
  // The key is the note id, a dash and the card ordinal; c1 is ordinal 0.
  EXPECT_EQ(parsed->card_ids.at(fmt::format("{}-0", apkg_note_id("card-2"))),
            (std::vector<std::int64_t>{apkg_card_id("card-2", 0)}));
  EXPECT_EQ(parsed->media.size(), 1u);
  EXPECT_EQ(parsed->schedules.at(fmt::format("{}-0", apkg_note_id("card-1"))).card_state, "new");
}

TEST(ApkgWriter, ClozeNumbering) {
  EXPECT_EQ(number_clozes_for_anki("{{Paris}} and {{c2::Rome}}"), "{{c1::Paris}} and {{c2::Rome}}");
  EXPECT_EQ(number_clozes_for_anki("{{open"), "{{open");
}

}  // namespace
}  // namespace travik::packages
