/*
 * Checks the service layer that sits above the repository and adds chat creation, cleaning of card
 * text, and the reading and chunking of uploads. An upload passes a size check, is read according
 * to its type tag, split into chunks and stored together with them; a failure along the way must
 * leave no document row and no picture files. The process() helper takes an upload down this path
 * and returns the new document's id, which chunks_of() uses to read the result. The last test
 * needs no database and compares the generator's routes with the router.
 */
#include "core/ai/store/ai_service.h"

#include <gtest/gtest.h>

#include "core/ai/store/ai_repo.h"
#include "core/ai/store/card_generator_service.h"
#include "core/clock/wall_clock.h"
#include "tests/ai/documents/office_package.h"
#include "tests/ai/store/ai_store_fixture.h"

namespace travik::ai {
namespace {

using testing::AiStoreTest;
using testing::files_in;
using testing::read_file;

class AiServiceTest : public AiStoreTest {
 protected:
  AiService service() const { return AiService(conn()); }
  std::filesystem::path media() const { return dir_.path() / "media"; }

  // User and file name are fixed, so a test varies only the type tag and the bytes.
  Result<std::string> process(std::string_view type, std::string_view bytes) {
    return service().process_document("local", "upload", type, bytes, media());
  }

  std::vector<AiChunk> chunks_of(const std::string& id) {
    return AiRepo(conn()).get_chunks_by_document(id, "local").value();
  }
};

TEST_F(AiServiceTest, TheFirstMessageCreatesTheChatAndLaterOnesKeepItsOwner) {
  ASSERT_TRUE(service().save_chat_message("chat", "local", "user", "Hello", system_clock()->utc_now()).has_value());
  ASSERT_TRUE(service().save_chat_message("chat", "local", "assistant", "Hi", system_clock()->utc_now()).has_value());
  // ifnull is needed because joining with NULL in SQL makes the whole text NULL.
  EXPECT_EQ(text("SELECT title || '/' || user_id || '/' || ifnull(context_type, 'none') FROM ai_chats"),
            "New Chat/local/none");
  auto history = service().get_chat_messages("chat", "local");
  ASSERT_TRUE(history.has_value());
  ASSERT_EQ(history->size(), 2u);
  EXPECT_EQ((*history)[1].role, "assistant");

  auto foreign = service().save_chat_message("chat", "intruder", "user", "mine now", system_clock()->utc_now());
  ASSERT_FALSE(foreign.has_value());
  // A chat owned by someone else is reported as not found, so the caller does not learn that it
  // exists.
  EXPECT_EQ(foreign.error(), TravikError::not_found("AiChat", "chat"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages"), 2);
}

TEST_F(AiServiceTest, TheNewQuestionIsInTheHistoryOfALongChat) {
  for (int i = 1; i <= 21; ++i)
    ASSERT_TRUE(service().save_chat_message("chat", "local", "user", std::to_string(i), system_clock()->utc_now()));
  auto history = service().get_chat_messages("chat", "local");
  ASSERT_EQ(history->size(), 20u);
  // The history holds 20 messages, so the 21st pushes out the oldest and not itself.
  EXPECT_EQ(history->front().content, "2");
  EXPECT_EQ(history->back().content, "21");
}

TEST_F(AiServiceTest, DraftedCardTextIsSanitisedAndTheRestStoredAsGiven) {
  add_deck("d1");
  // The reference &#x61; stands for the letter a, so the scheme is recognised only once it is
  // decoded. The link loses its href but keeps its text, and the &lt; in the back must not be
  // escaped a second time.
  PendingCard card{"p",
                   "local",
                   "d1",
                   std::nullopt,
                   R"h(<a href="jav&#x61;script:x()">go</a>)h",
                   "<pre><code>a &lt; b</code></pre>",
                   "cloze",
                   false};
  ASSERT_TRUE(service().save_pending_cards({card}).has_value());
  auto stored = service().get_pending_cards("d1", "local").value();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], (PendingCard{"p", "local", "d1", std::nullopt, "<a>go</a>", "<pre><code>a &lt; b</code></pre>",
                                    "cloze", false}));

  // Edits are cleaned as well as new drafts; here the whole image tag goes and only the text
  // stays.
  ASSERT_TRUE(service().update_pending_card("p", "local", "<img src=x onerror=alert(1)>ok", "b", true));
  EXPECT_EQ(text("SELECT front_content || '/' || selected FROM ai_pending_cards"), "ok/1");
}

TEST_F(AiServiceTest, DocumentsAreStoredAsOrderedChunks) {
  std::string paragraph(999, 'a');
  auto id = process("txt", paragraph + "\n\n" + std::string(999, 'b') + "\n\n" + std::string(10, 'c'));
  ASSERT_TRUE(id.has_value()) << id.error().display();
  auto document = AiRepo(conn()).get_document(*id, "local").value();
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->file_size, 2012);
  EXPECT_EQ(document->chunk_count, 2);
  auto chunks = chunks_of(*id);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].chunk_index, 0);
  EXPECT_EQ(chunks[1].chunk_index, 1);
  EXPECT_NE(chunks[0].id, chunks[1].id);
  // Two paragraphs of 999 bytes and the blank line between them: 999 + 2 + 999. At four bytes a
  // token this gives 500.
  EXPECT_EQ(chunks[0].content.size(), 2000u);
  EXPECT_EQ(chunks[0].token_count, 500);
  // Only 12 of the 2012 bytes are left after the first chunk, so the other 200 are repeated from
  // it.
  EXPECT_EQ(chunks[1].content.size(), 212u);
}

TEST_F(AiServiceTest, FileTypeTagsPickTheReaderExactly) {
  const std::string pdf = read_file(testing::fixtures_dir() / "docs" / "simple1.pdf");
  auto as_pdf = process("pdf", pdf);
  ASSERT_TRUE(as_pdf.has_value()) << as_pdf.error().display();
  EXPECT_NE(chunks_of(*as_pdf).at(0).content.find("Hello"), std::string::npos);
  // Upper case is not the PDF tag: the bytes are read as text.
  auto as_text = process("PDF", pdf);
  ASSERT_TRUE(as_text.has_value());
  EXPECT_TRUE(chunks_of(*as_text).at(0).content.starts_with("%PDF"));

  // \xC3 opens a two-byte sequence, but a space follows. The lone byte becomes the three-byte
  // replacement character, and the space is kept.
  auto invalid = process("txt", "caf\xC3 ok");
  ASSERT_TRUE(invalid.has_value());
  EXPECT_EQ(chunks_of(*invalid).at(0).content, "caf\xEF\xBF\xBD ok");

  // An empty text file is accepted and stored with no chunks, unlike a PDF in which no text is
  // found.
  auto empty = process("txt", "");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(AiRepo(conn()).get_document(*empty, "local").value()->chunk_count, 0);
}

TEST_F(AiServiceTest, ScannedPdfsSayTheyHaveNoText) {
  for (const char* name : {"scanned-c02-22.pdf", "scanned-xerox-jbig2.pdf"}) {
    auto id = process("pdf", read_file(testing::fixtures_dir() / "docs" / name));
    ASSERT_FALSE(id.has_value()) << name;
    EXPECT_EQ(id.error(), TravikError::document_processing(
                              "PDF extraction failed: no text found (the pages may be scanned images)"))
        << name;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 0);
}

TEST_F(AiServiceTest, UploadsOverFiftyMebibytesAreRefused) {
  std::string upload(kMaxDocumentBytes + 1, 'x');
  auto over = process("txt", upload);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().display(), "Invalid input: File exceeds 50MB size limit");
  // One byte less is exactly the limit, which is still accepted.
  upload.pop_back();
  EXPECT_TRUE(process("txt", upload).has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 1);
}

TEST_F(AiServiceTest, AFailureStoringChunksLeavesNoDocumentBehind) {
  // The trigger lets the document row through and fails on the first chunk, so an empty table
  // proves the rollback. Its message is also the text of the returned error.
  exec("CREATE TRIGGER refuse_chunks BEFORE INSERT ON ai_chunks BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  auto id = process("txt", "some text");
  ASSERT_FALSE(id.has_value());
  EXPECT_EQ(id.error(), TravikError::database("disk full"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 0);
}

TEST_F(AiServiceTest, AnInflatingWordBodyIsRefusedWithNothingWritten) {
  // 21 MiB is well below the upload limit, so the refusal comes from reading the Word body. The
  // picture run comes first in that body, which makes the empty media folder a check that no
  // picture was written before the refusal.
  std::string body = testing::word_picture_run("rId5") + std::string(21 * 1024 * 1024, ' ');
  std::string bytes = testing::zip_of({
      {"word/_rels/document.xml.rels", testing::image_relationships({{"rId5", "media/image1.png"}})},
      {"word/media/image1.png", testing::kPictureBytes},
      {"word/document.xml", testing::word_document(body)},
  });
  auto id = process("docx", bytes);
  ASSERT_FALSE(id.has_value());
  EXPECT_EQ(id.error().kind(), TravikError::Kind::DocumentProcessing);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 0);
  EXPECT_TRUE(files_in(media()).empty());
}

TEST_F(AiServiceTest, ADeckWithoutSlidesStoresNothing) {
  // The package itself opens as a ZIP archive; what it lacks is slides, and that is an error, not
  // an empty document.
  auto id = process("pptx", testing::zip_of({{"ppt/presentation.xml", "<p:presentation/>"}}));
  ASSERT_FALSE(id.has_value());
  EXPECT_EQ(id.error().display(), "Document processing error: PPTX parsing failed: no slides found");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 0);
}

TEST(CardGeneratorServiceTest, CloudRoutesAreTheRoutersForEachGenerationStep) {
  for (AiFeature feature : {AiFeature::CardGeneration, AiFeature::CardOrchestration}) {
    RouteRequest request;
    request.feature = feature;
    // Comparing with route() instead of fixed names keeps this test valid when the routing table
    // changes.
    EXPECT_EQ(CardGeneratorService::resolve_cloud_route(feature), route(request));
  }
}

}  // namespace
}  // namespace travik::ai
