// What a source upload accepts: the file types by extension, the size cap,
// the shortest text worth drafting from, and a title turned into a file
// name. Pure rules, no Qt, so they are tested alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace travik::generate {

// 50 MiB; a file of exactly this size is accepted.
inline constexpr std::uint64_t kMaxUploadBytes = 52'428'800;
// Text shorter than this (user-perceived characters, once trimmed) is not
// worth a document.
inline constexpr int kMinSourceTextCharacters = 40;
inline constexpr int kMaxTitleCharacters = 80;

inline constexpr char kTooLargeText[] = "File exceeds 50MB limit. Try a smaller document.";
inline constexpr char kUnsupportedText[] = "Unsupported file format. Use PDF, DOCX, TXT, Markdown, PPTX, or a photo.";
inline constexpr char kNotRegularFileText[] = "Upload failed: not a regular file";
inline constexpr char kPhotoTooLittleText[] =
    "Not enough readable text in this image. Try a photo of handwritten notes or printed text.";

enum class UploadKind { Document, Photo, Unsupported };

struct UploadType {
  UploadKind kind = UploadKind::Unsupported;
  // What the core is told for a document ("pdf", "docx", "txt", "md",
  // "pptx"); empty otherwise.
  std::string file_type;
  bool operator==(const UploadType&) const = default;
};

// By the file name's extension, compared without regard to case
// ("Lecture.PDF" is a "pdf"; "notes.markdown" an "md").
UploadType upload_type_of(std::string_view file_name);

// Whether `size` bytes may be uploaded.
inline bool upload_size_allowed(std::uint64_t size) { return size <= kMaxUploadBytes; }

// `text` with white space and line breaks trimmed at both ends.
std::string trimmed_text(std::string_view text);
// Whether the trimmed text holds at least kMinSourceTextCharacters
// user-perceived characters (grapheme clusters). Invalid UTF-8 counts as
// too little.
bool has_enough_source_text(std::string_view text);

// A title made safe as a file name: letters, marks, numbers and the eight
// characters " -_()&,'" kept, everything else a space; runs of white space
// one space; trimmed, at most 80 characters; "Web page" when nothing is left.
std::string sanitized_file_title(std::string_view title);
// The text document read from a photo is listed under the photo's name:
// "note.png" gives "note (photo).txt"; a name with nothing left gives
// "Photo.txt".
std::string photo_document_name(std::string_view photo_file_name);

}  // namespace travik::generate
