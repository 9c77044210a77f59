// Source documents for card generation: upload (text extracted, pictures
// saved to the media folder, text chunked), list, delete. Scoped by user.
#include "core/ai/store/ai_repo.h"
#include "core/ai/store/ai_service.h"
#include "core/facade/travik_database.h"

namespace travik::facade {

AiCall<FfiDocument> TravikDatabase::process_document(std::string user_id, std::string filename, std::string file_type,
                                                     std::string file_data) {
  return AiCall<FfiDocument>([self = shared_from_this(), user_id = std::move(user_id), filename = std::move(filename),
                              file_type = std::move(file_type), file_data = std::move(file_data)]() {
    // Parsing a large file takes seconds: it runs before the database is
    // taken, so other work is not held up behind it.
    auto read = ai::read_document(user_id, filename, file_type, file_data, self->media_dir());
    if (!read) return FfiResult<FfiDocument>(ffi_fail(FfiError::from(read.error())));
    return self->with_store([&](store::Connection conn) -> FfiResult<FfiDocument> {
      auto id = ai::AiService(conn).store_document(*read);
      if (!id) return ffi_fail(FfiError::from(id.error()));
      auto stored = ai::AiRepo(conn).get_document(*id, user_id);
      if (!stored) return ffi_fail(FfiError::from(stored.error()));
      if (!*stored) return ffi_fail(FfiError::not_found("Document " + *id + " just created but not found"));
      return to_ffi(**stored);
    });
  });
}

AiCall<std::vector<FfiDocument>> TravikDatabase::get_documents(std::string user_id) {
  return AiCall<std::vector<FfiDocument>>([self = shared_from_this(), user_id = std::move(user_id)]() {
    return self->with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiDocument>> {
      auto rows = ai::AiService(conn).get_documents(user_id);
      if (!rows) return ffi_fail(FfiError::from(rows.error()));
      std::vector<FfiDocument> documents;
      documents.reserve(rows->size());
      for (const auto& row : *rows) documents.push_back(to_ffi(row));
      return documents;
    });
  });
}

AiCall<void> TravikDatabase::delete_document(std::string document_id, std::string user_id) {
  return AiCall<void>(
      [self = shared_from_this(), document_id = std::move(document_id), user_id = std::move(user_id)]() {
        return self->with_store(
            [&](store::Connection conn) { return lift(ai::AiService(conn).delete_document(document_id, user_id)); });
      });
}

}  // namespace travik::facade
