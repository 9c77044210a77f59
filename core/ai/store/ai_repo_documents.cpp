/*
 * Keeps uploaded documents and their text chunks, with the owner tested inside the SQL of the
 * reads and the delete. Rows are written by insert_document and insert_chunks, which open no
 * transaction themselves. The save methods around them decide what is committed together: chunks
 * alone, or a document with its chunks.
 */
#include "core/ai/store/ai_repo.h"
#include "core/ai/store/run_bound.h"

namespace travik::ai {

namespace {

constexpr std::string_view kInsertDocument =
    "INSERT INTO ai_documents (id, user_id, filename, file_type, file_size, chunk_count) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

constexpr std::string_view kInsertChunk =
    "INSERT INTO ai_chunks (id, document_id, chunk_index, content, token_count) VALUES (?1, ?2, ?3, ?4, ?5)";

// Ends with a space because callers append their own WHERE clause. The last column counts the
// drafts still pointing at the document, so it falls as drafts are approved, discarded or
// detached.
constexpr std::string_view kDocumentColumns =
    "SELECT d.id, d.user_id, d.filename, d.file_type, d.file_size, d.chunk_count, d.created_at, "
    "(SELECT COUNT(*) FROM ai_pending_cards p WHERE p.document_id = d.id) FROM ai_documents d ";

// The subquery repeats the ownership test, so the id of another user's document detaches nothing.
constexpr std::string_view kDetachPendingCards =
    "UPDATE ai_pending_cards SET document_id = NULL WHERE document_id IN "
    "(SELECT id FROM ai_documents WHERE id = ?1 AND user_id = ?2)";

constexpr std::string_view kDeleteDocument = "DELETE FROM ai_documents WHERE id = ?1 AND user_id = ?2";

// Chunks are selected without a user column of their own, so ownership is tested through the
// parent document. For another user's document the join finds no rows.
constexpr std::string_view kChunks =
    "SELECT c.id, c.document_id, c.chunk_index, c.content, c.token_count FROM ai_chunks c "
    "JOIN ai_documents d ON d.id = c.document_id WHERE c.document_id = ?1 AND d.user_id = ?2 "
    "ORDER BY c.chunk_index ASC";

// Fields are filled by position, so this order must follow kDocumentColumns. A column added or
// moved there has to change here too.
AiDocument document_from_row(store::Row& row) {
  return AiDocument{row.text(0),  row.text(1),  row.text(2), row.text(3),
                    row.int64(4), row.int32(5), row.text(6), row.int32(7)};
}

}  // namespace

// The creation time and the draft count are not bound here: the table supplies the first, and
// kDocumentColumns computes the second on each read.
Status AiRepo::insert_document(const AiDocument& document) const {
  auto st = conn_.prepare(kInsertDocument);
  if (!st) return fail(st.error());
  st->bind(1, document.id).bind(2, document.user_id).bind(3, document.filename).bind(4, document.file_type);
  st->bind(5, document.file_size).bind(6, document.chunk_count);
  return st->run();
}

Status AiRepo::insert_chunks(const std::vector<AiChunk>& chunks) const {
  auto st = conn_.prepare(kInsertChunk);
  if (!st) return fail(st.error());
  // One prepared statement serves the whole list, with a reset after each run before the next
  // values are bound. An empty list inserts nothing and succeeds.
  for (const AiChunk& chunk : chunks) {
    st->bind(1, chunk.id).bind(2, chunk.document_id).bind(3, chunk.chunk_index).bind(4, chunk.content);
    st->bind(5, chunk.token_count);
    // Stops at the first failure. Chunks inserted before it are left to the transaction of the
    // caller, which returns without committing.
    if (auto done = st->run(); !done) return done;
    st->reset();
  }
  return {};
}

Status AiRepo::save_document(const AiDocument& document) const { return insert_document(document); }

Status AiRepo::save_chunks(const std::vector<AiChunk>& chunks) const {
  auto tx = store::Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  if (auto done = insert_chunks(chunks); !done) return done;
  return tx->commit();
}

Status AiRepo::save_document_with_chunks(const AiDocument& document, const std::vector<AiChunk>& chunks) const {
  auto tx = store::Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  // The document row goes in first because the chunks refer to it by document_id. If a chunk fails
  // afterwards, the commit is not reached for the document either.
  if (auto done = insert_document(document); !done) return done;
  if (auto done = insert_chunks(chunks); !done) return done;
  return tx->commit();
}

Result<std::optional<AiDocument>> AiRepo::get_document(std::string_view id, std::string_view user_id) const {
  auto st = conn_.prepare(std::string(kDocumentColumns) + "WHERE d.id = ?1 AND d.user_id = ?2");
  if (!st) return fail(st.error());
  st->bind(1, id).bind(2, user_id);
  return st->first<AiDocument>(document_from_row);
}

Result<std::vector<AiDocument>> AiRepo::get_documents_by_user(std::string_view user_id) const {
  auto st =
      conn_.prepare(std::string(kDocumentColumns) + "WHERE d.user_id = ?1 ORDER BY d.created_at DESC, d.rowid DESC");
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<AiDocument>(document_from_row);
}

Status AiRepo::delete_document(std::string_view id, std::string_view user_id) const {
  auto tx = store::Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  // Drafts must be detached while the document row still exists, since the subquery looks it up to
  // test the owner. They stay in the inbox with a null document_id.
  if (auto done = run_bound(conn_, kDetachPendingCards, id, user_id); !done) return done;
  if (auto done = run_bound(conn_, kDeleteDocument, id, user_id); !done) return done;
  return tx->commit();
}

Result<std::vector<AiChunk>> AiRepo::get_chunks_by_document(std::string_view document_id,
                                                            std::string_view user_id) const {
  auto st = conn_.prepare(kChunks);
  if (!st) return fail(st.error());
  st->bind(1, document_id).bind(2, user_id);
  return st->collect<AiChunk>([](store::Row& row) {
    return AiChunk{row.text(0), row.text(1), row.int32(2), row.text(3), row.int32(4)};
  });
}

}  // namespace travik::ai
