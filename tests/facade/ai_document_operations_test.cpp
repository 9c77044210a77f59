// Source documents: upload, list and delete, scoped by user.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/facade_fixture.h"
#include "tests/support/text_pdf.h"

namespace travik::facade {
namespace {

// Uploads, listings and deletions go through the facade, and direct row counts then confirm what
// the tables hold. An upload stores one document row plus its chunks, and deletion by the owner
// removes both while leaving drafts in place. The last test runs an upload on a second thread to
// show that a listing can finish while a large PDF is still being read.
class AiDocumentOperationsTest : public travik::testing::FacadeTest {};

TEST_F(AiDocumentOperationsTest, AnUploadIsChunkedListedForItsOwnerAndDeletable) {
  const std::string notes = "Mitochondria make ATP. " + std::string(5000, 'x');
  auto document = db_->process_document("local", "notes.txt", "txt", notes).await();
  ASSERT_TRUE(document.has_value()) << document.error().message();
  EXPECT_EQ(document->filename, "notes.txt");
  EXPECT_EQ(document->file_size, static_cast<int64_t>(notes.size()));
  EXPECT_GT(document->chunk_count, 1);
  EXPECT_EQ(document->pending_card_count, 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_chunks"), document->chunk_count);

  auto mine = db_->get_documents("local").await();
  ASSERT_TRUE(mine.has_value());
  EXPECT_EQ(*mine, std::vector<FfiDocument>{*document});
  EXPECT_TRUE(db_->get_documents("cloud-user").await().value().empty());

  // Deleting as the wrong user reports success but removes nothing, so callers cannot take success
  // as proof that a row went.
  ASSERT_TRUE(db_->delete_document(document->id, "cloud-user").await().has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 1);
  ASSERT_TRUE(db_->delete_document(document->id, "local").await().has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents") + count("SELECT COUNT(*) FROM ai_chunks"), 0);
}

TEST_F(AiDocumentOperationsTest, TheTypeIsComparedExactlyAndOversizedUploadsAreRefused) {
  // Only lowercase "pdf" selects PDF parsing. The same bytes are accepted under "PDF" and fail
  // under "pdf".
  auto upper = db_->process_document("local", "a.pdf", "PDF", "plain words, not a PDF").await();
  ASSERT_TRUE(upper.has_value()) << upper.error().message();

  auto lower = db_->process_document("local", "a.pdf", "pdf", "plain words, not a PDF").await();
  ASSERT_FALSE(lower.has_value());
  EXPECT_EQ(lower.error().kind(), FfiError::Kind::Database);
  EXPECT_EQ(lower.error().message().rfind("Document processing: ", 0), 0u) << lower.error().message();

  // 50 * 1024 * 1024 is 52,428,800, so this upload is a single byte over the limit.
  auto big = db_->process_document("local", "big.txt", "txt", std::string(52'428'801, 'a')).await();
  ASSERT_FALSE(big.has_value());
  EXPECT_EQ(big.error(), FfiError::invalid_input("File exceeds 50MB size limit"));
  // The one row is the "PDF" upload; neither refused call left a document behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents"), 1);
}

TEST_F(AiDocumentOperationsTest, DeletingADocumentKeepsTheDraftsMadeFromIt) {
  auto document = db_->process_document("local", "n.md", "md", "# Cells\nMitochondria make ATP.").await();
  ASSERT_TRUE(document.has_value());
  exec(
      "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');"
      "INSERT INTO ai_pending_cards (id, user_id, deck_id, document_id, front_content) VALUES ('p1', 'local', 'd1', '" +
      document->id + "', 'Q')");
  // The count follows the drafts that point at the document, so the row inserted above raises it
  // from 0 to 1.
  EXPECT_EQ(db_->get_documents("local").await().value().at(0).pending_card_count, 1);

  ASSERT_TRUE(db_->delete_document(document->id, "local").await().has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_documents") + count("SELECT COUNT(*) FROM ai_chunks"), 0);
  auto drafts = db_->get_pending_cards("d1", "local").await();
  ASSERT_TRUE(drafts.has_value());
  ASSERT_EQ(drafts->size(), 1u);
  // The draft outlives its document, and its link then reads as an empty string.
  EXPECT_EQ(drafts->front().document_id, "");
}

// A large PDF is read before the database is taken: other work goes on
// while it is parsed, and only the store of its chunks waits for the lock.
TEST_F(AiDocumentOperationsTest, ReadingALargePdfDoesNotHoldUpOtherWork) {
  const std::string pdf = travik::testing::make_text_pdf(1500, 45, [](int page, int line) {
    return "Page " + std::to_string(page) + " line " + std::to_string(line) + ": mitochondria make ATP.";
  });
  // Both flags are atomic because two threads use them. The plain result below is written by the
  // upload thread and may be read only after join.
  std::atomic<bool> started{false}, finished{false};
  // Starts as a failure, so an upload that never assigned its result could not pass for a success.
  FfiResult<FfiDocument> uploaded = ffi_fail(FfiError::invalid_input("not run"));
  std::thread upload([&] {
    started = true;
    uploaded = db_->process_document("local", "big.pdf", "pdf", pdf).await();
    finished = true;
  });
  while (!started) std::this_thread::yield();
  // Well into the parse, which takes seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto listed = db_->get_documents("local").await();
  // Sampled straight after the listing and before join; after join it would be true in any case
  // and prove nothing.
  const bool upload_was_done = finished;
  upload.join();
  EXPECT_FALSE(upload_was_done) << "the listing waited for the whole upload";
  ASSERT_TRUE(listed.has_value());
  // The document was not stored yet when the listing ran, so a half-read upload is not visible.
  EXPECT_TRUE(listed->empty());
  ASSERT_TRUE(uploaded.has_value()) << uploaded.error().message();
  EXPECT_GT(uploaded->chunk_count, 100);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_chunks"), uploaded->chunk_count);
}

}  // namespace
}  // namespace travik::facade
