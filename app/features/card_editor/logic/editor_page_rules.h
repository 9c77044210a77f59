#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace travik::card_editor {

// The field editor pages may show only themselves: a navigation is accepted
// only to the bundled page's own address (its fragment aside); links,
// scripts and redirects elsewhere are refused.
bool editor_page_accepts_navigation(std::string_view url, std::string_view page_url);

// Keeps the source page and the host's copy of its text in step. The page
// numbers the user's edits; the host echoes a text back to the page only
// when it is not older than the page's newest edit, so a reply to an older
// text never overwrites newer keystrokes.
class SourceEditorSync {
 public:
  // The page reported `text` after its edit number `version`; returns the
  // text for the host to take over.
  const std::string& page_changed(std::string text, std::int64_t version);
  // The host's text is now `text`: the text to send to the page, with the
  // page version it is based on; none when the page has it already.
  std::optional<std::string> host_changed(std::string_view text) const;
  // The host sent `text` to the page (which takes it without a new edit).
  void host_sent(std::string text) { page_text_ = std::move(text); }
  std::int64_t page_version() const { return page_version_; }

 private:
  std::string page_text_;
  std::int64_t page_version_ = 0;
};

}  // namespace travik::card_editor
