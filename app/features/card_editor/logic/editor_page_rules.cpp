/*
 * Decides which address counts as the editor page and which text is the latest shared by page and
 * host.
 */
#include "card_editor/logic/editor_page_rules.h"

namespace travik::card_editor {
namespace {

std::string_view without_fragment(std::string_view url) {
  const auto hash = url.find('#');
  return hash == std::string_view::npos ? url : url.substr(0, hash);
}

}  // namespace

bool editor_page_accepts_navigation(std::string_view url, std::string_view page_url) {
  // An empty page address accepts nothing, not even an empty `url`.
  return !page_url.empty() && without_fragment(url) == without_fragment(page_url);
}

const std::string& SourceEditorSync::page_changed(std::string text, std::int64_t version) {
  // With version 3 held, a report numbered 2 changes nothing and gets the held text back; another
  // 3 replaces it.
  if (version >= page_version_) {
    page_version_ = version;
    page_text_ = std::move(text);
  }
  return page_text_;
}

std::optional<std::string> SourceEditorSync::host_changed(std::string_view text) const {
  if (text == page_text_) return std::nullopt;
  return std::string(text);
}

}  // namespace travik::card_editor
