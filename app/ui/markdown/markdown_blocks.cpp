/*
 * Parses Markdown into a flat list of display blocks with plain and styled text. parse_markdown()
 * gives the whole text to StreamingMarkdown and joins its closed and open blocks, while
 * parse_markdown_piece() makes one md4c pass: NestingFlattener first cuts excess container
 * markers, then the callbacks drive a Collector. The Collector gathers styled runs for the
 * outermost open block and, when that block closes, renders them into a MarkdownBlock. Where
 * parsing fails or shows nothing, fallback() gives the text as plain paragraphs.
 */
#include "app/ui/markdown/markdown_blocks.h"

#include "app/ui/markdown/streaming_markdown.h"
#include "core/store/types/html_escape.h"
#include "core/store/types/text_replace.h"
#include "core/store/types/utf8_encode.h"

#include <md4c.h>

#include <algorithm>
#include <cstdint>
#include <cctype>

namespace travik::ui {
namespace {

// Single bits, so a run can carry several styles and two runs can be compared by one number.
enum RunStyle : unsigned { kBold = 1, kItalic = 2, kStrike = 4, kCode = 8 };

struct Run {
  std::string text;
  unsigned style = 0;
  std::string href;  // an openable link target, else empty
};
using Runs = std::vector<Run>;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Returns a view into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Numeric entities and the few named ones answers use; any other stays as
// written.
std::string decode_entity(std::string_view entity) {
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", "\u00A0"}};
  for (const auto& [name, value] : kNamed) {
    if (entity == name) return std::string(value);
  }
  // A numeric entity needs at least one character between "&#" and ";". For "&#65;" digits is
  // "65", and for "&#x41;" it is "41"; both give the letter A.
  if (entity.size() > 3 && entity[1] == '#') {
    const bool hex = entity[2] == 'x' || entity[2] == 'X';
    const std::string_view digits = entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3));
    std::uint32_t cp = 0;
    for (char c : digits) {
      const int digit = (c >= '0' && c <= '9')          ? c - '0'
                        : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                        : -1;
      // Testing cp before it is multiplied keeps the sum within 32 bits: the largest value reached
      // is 0x10FFFF * 16 + 15.
      if (digit < 0 || cp > 0x10FFFF) return std::string(entity);
      cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    std::string out;
    append_utf8(out, static_cast<char32_t>(cp));
    return out;
  }
  return std::string(entity);
}

// Makes a target fit for a double-quoted attribute: a quote becomes %22 and a space %20, so
// neither can end the value early. "%" is kept, so escapes already in the target are not encoded
// twice.
std::string escape_href(std::string_view target) {
  static constexpr std::string_view kKept = "-._~:/?#[]@!$'()*+,;=%";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : target) {
    if (std::isalnum(c) != 0 || kKept.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

MarkdownText render(Runs runs) {
  // Trim across runs: whitespace at the ends of the whole text goes.
  while (!runs.empty()) {
    auto& first = runs.front().text;
    const auto start = std::find_if_not(first.begin(), first.end(), is_space);
    // A run of nothing but whitespace ends up empty and is removed, and trimming goes on in the
    // next one: " " followed by " a" leaves "a".
    first.erase(first.begin(), start);
    if (!first.empty()) break;
    runs.erase(runs.begin());
  }
  while (!runs.empty()) {
    auto& last = runs.back().text;
    while (!last.empty() && is_space(last.back())) last.pop_back();
    if (!last.empty()) break;
    runs.pop_back();
  }
  MarkdownText text;
  for (const Run& run : runs) {
    text.plain += run.text;
    // Escaped before the tags are added, so only the tags written here act as markup. Code ends up
    // innermost and the link outermost: bold italic "x" becomes <b><i>x</i></b>.
    std::string fragment = escape_styled(run.text);
    if (run.style & kCode) fragment = "<font face=\"monospace\">" + fragment + "</font>";
    if (run.style & kStrike) fragment = "<s>" + fragment + "</s>";
    if (run.style & kItalic) fragment = "<i>" + fragment + "</i>";
    if (run.style & kBold) fragment = "<b>" + fragment + "</b>";
    if (!run.href.empty()) fragment = "<a href=\"" + escape_href(run.href) + "\">" + fragment + "</a>";
    text.styled += fragment;
  }
  return text;
}

bool has_text(const Runs& runs) {
  return std::any_of(runs.begin(), runs.end(), [](const Run& run) { return !trimmed(run.text).empty(); });
}

std::string attribute_text(const MD_ATTRIBUTE& attribute) { return std::string(attribute.text, attribute.size); }

// The walk over md4c's callbacks. The outermost block decides what block
// comes out; everything nested inside it adds to that block's texts.
class Collector {
 public:
  bool keep_line_breaks = false;  // a soft line break stays a line break
  std::vector<MarkdownBlock> blocks;

  int deepest = 0;  // the deepest nesting of blocks met

  int enter_block(MD_BLOCKTYPE type, void* detail) {
    // The document itself is not put on open_, so an empty open_ means that the next block is a
    // top-level one.
    if (type == MD_BLOCK_DOC) return 0;
    if (open_.empty()) start_top(type, detail);
    open_.push_back(type);
    // Counts every kind of block, not just containers: a paragraph in a quote makes 2, and a list
    // level adds both the list and its item.
    deepest = std::max(deepest, static_cast<int>(open_.size()));
    // Must come after start_top(), which sets the counter to zero.
    if (type == MD_BLOCK_CODE) ++open_code_;
    switch (type) {
      case MD_BLOCK_LI:
        // Items of nested lists go into the same flat items_ in the order they open. The stack
        // holds indexes because items_ may reallocate as it grows; once a nested item closes, text
        // goes to its parent item again.
        items_.emplace_back();
        item_stack_.push_back(items_.size() - 1);
        break;
      case MD_BLOCK_THEAD: in_head_ = true; break;
      case MD_BLOCK_TR:
        // The header's row writes to header_ and must not leave an empty body row.
        if (!in_head_) rows_.emplace_back();
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD: {
        ++open_cells_;
        auto& row = in_head_ ? header_ : (rows_.empty() ? rows_.emplace_back() : rows_.back());
        // Past the last column shown, a cell's text joins the last one.
        if (row.size() < kMaxTableColumns) {
          row.emplace_back();
        } else {
          // With 32 columns shown, the 33rd cell is added to the 32nd after " | ", so its text is
          // not lost.
          row.back().push_back({" | ", 0, {}});
        }
        break;
      }
      // open_ already holds this block, so a size above 1 means that it sits inside another. The
      // has_text() test keeps the first paragraph from starting with an empty line.
      case MD_BLOCK_P:
      case MD_BLOCK_H:
      case MD_BLOCK_CODE:
      case MD_BLOCK_HTML:
        // A second paragraph of one quote or list item starts on a new line.
        if (Runs* target = current(); target && open_.size() > 1 && has_text(*target)) target->push_back({"\n"});
        break;
      default: break;
    }
    return 0;
  }

  int leave_block(MD_BLOCKTYPE type) {
    if (type == MD_BLOCK_DOC) return 0;
    if (type == MD_BLOCK_LI && !item_stack_.empty()) item_stack_.pop_back();
    if (type == MD_BLOCK_THEAD) in_head_ = false;
    if (type == MD_BLOCK_TH || type == MD_BLOCK_TD) --open_cells_;
    if (type == MD_BLOCK_CODE) --open_code_;
    if (!open_.empty()) open_.pop_back();
    // The outermost block has just closed, so its gathered texts are complete and can be turned
    // into a block.
    if (open_.empty()) finish_top();
    return 0;
  }

  // Spans are counted rather than flagged, so bold inside bold stays bold until the outer span
  // closes.
  int enter_span(MD_SPANTYPE type, void* detail) {
    switch (type) {
      case MD_SPAN_STRONG: ++bold_; break;
      case MD_SPAN_EM: ++italic_; break;
      case MD_SPAN_DEL: ++strike_; break;
      case MD_SPAN_CODE: ++code_; break;
      case MD_SPAN_A: {
        const std::string href = attribute_text(static_cast<MD_SPAN_A_DETAIL*>(detail)->href);
        // A refused target is pushed as an empty string: the link's words still show, and
        // leave_span() can pop one entry per link.
        links_.push_back(is_openable_link(href) ? href : std::string());
        break;
      }
      default: break;  // pictures: only their alt text shows
    }
    return 0;
  }

  int leave_span(MD_SPANTYPE type) {
    switch (type) {
      case MD_SPAN_STRONG: --bold_; break;
      case MD_SPAN_EM: --italic_; break;
      case MD_SPAN_DEL: --strike_; break;
      case MD_SPAN_CODE: --code_; break;
      case MD_SPAN_A:
        if (!links_.empty()) links_.pop_back();
        break;
      default: break;
    }
    return 0;
  }

  int text(MD_TEXTTYPE type, const MD_CHAR* data, MD_SIZE size) {
    const std::string_view raw(data, size);
    // Applies to a top-level code block, whose text is kept without styles. Code inside a list or
    // quote goes on below and becomes runs marked kCode.
    if (top_kind_ == MarkdownBlock::Kind::codeBlock) {
      code_text_.append(type == MD_TEXT_NULLCHAR ? "\uFFFD" : raw);
      return 0;
    }
    Runs* target = current();
    // No item or cell is open to take the text, so it is dropped; returning 0 lets md4c continue,
    // while another value would abort the parse.
    if (!target) return 0;
    std::string fragment;
    switch (type) {
      case MD_TEXT_NULLCHAR: fragment = "\uFFFD"; break;
      case MD_TEXT_BR: fragment = "\n"; break;
      case MD_TEXT_SOFTBR: fragment = keep_line_breaks ? "\n" : " "; break;
      case MD_TEXT_ENTITY: fragment = decode_entity(raw); break;
      default: fragment = std::string(raw); break;
    }
    unsigned style = (bold_ > 0 ? kBold : 0) | (italic_ > 0 ? kItalic : 0) | (strike_ > 0 ? kStrike : 0) |
                     (code_ > 0 || (type == MD_TEXT_CODE && in_code_block()) ? kCode : 0);
    std::string href = links_.empty() ? std::string() : links_.back();
    // Text with the same style and link extends the last run, so tags are opened again only where
    // the formatting changes.
    if (!target->empty() && target->back().style == style && target->back().href == href) {
      target->back().text += fragment;
    } else {
      target->push_back({std::move(fragment), style, std::move(href)});
    }
    return 0;
  }

 private:
  bool in_code_block() const { return open_code_ > 0; }

  // Finds the runs that incoming text belongs to, or null when there is no place for it. Use the
  // pointer at once: adding an item, row or cell may move what it points to.
  Runs* current() {
    switch (top_kind_) {
      case MarkdownBlock::Kind::list: return item_stack_.empty() ? nullptr : &items_[item_stack_.back()];
      case MarkdownBlock::Kind::table: {
        if (open_cells_ == 0) return nullptr;
        // An open body cell implies a row, since enter_block() adds one if rows_ is empty.
        auto& row = in_head_ ? header_ : rows_.back();
        return row.empty() ? nullptr : &row.back();
      }
      case MarkdownBlock::Kind::divider: return nullptr;
      default: return &top_runs_;
    }
  }

  void start_top(MD_BLOCKTYPE type, void* detail) {
    // Clears what the previous top-level block gathered; finish_top() may have moved from these
    // containers or returned early.
    top_runs_.clear();
    code_text_.clear();
    items_.clear();
    item_stack_.clear();
    header_.clear();
    rows_.clear();
    in_head_ = false;
    open_cells_ = 0;
    open_code_ = 0;
    level_ = 0;
    ordered_ = false;
    switch (type) {
      case MD_BLOCK_H:
        top_kind_ = MarkdownBlock::Kind::heading;
        level_ = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        break;
      case MD_BLOCK_CODE: top_kind_ = MarkdownBlock::Kind::codeBlock; break;
      case MD_BLOCK_QUOTE: top_kind_ = MarkdownBlock::Kind::blockQuote; break;
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
        top_kind_ = MarkdownBlock::Kind::list;
        // Taken from the outermost list alone; a numbered list nested in a bulleted one does not
        // change it.
        ordered_ = type == MD_BLOCK_OL;
        break;
      case MD_BLOCK_TABLE: top_kind_ = MarkdownBlock::Kind::table; break;
      case MD_BLOCK_HR: top_kind_ = MarkdownBlock::Kind::divider; break;
      default: top_kind_ = MarkdownBlock::Kind::paragraph; break;
    }
  }

  // Builds the block from the gathered state. The early returns drop blocks with nothing to show;
  // a divider has no text and is kept.
  void finish_top() {
    MarkdownBlock block;
    block.kind = top_kind_;
    switch (top_kind_) {
      case MarkdownBlock::Kind::codeBlock: {
        const std::string_view code = trimmed(code_text_);
        if (code.empty()) return;
        block.text.plain = std::string(code);
        break;
      }
      case MarkdownBlock::Kind::list:
        block.ordered = ordered_;
        for (Runs& item : items_) {
          // Skips items without text of their own, such as one that holds just a nested list.
          if (has_text(item)) block.items.push_back(render(std::move(item)));
        }
        if (block.items.empty()) return;
        break;
      case MarkdownBlock::Kind::table: {
        for (Runs& cell : header_) block.header.push_back(render(std::move(cell)));
        // The widest of header and rows: with a header of 2 cells and rows of 3 and 1, both rows
        // end up with 3 cells and the header keeps 2.
        std::size_t width = block.header.size();
        for (auto& row : rows_) {
          auto& out = block.rows.emplace_back();
          for (Runs& cell : row) out.push_back(render(std::move(cell)));
          width = std::max(width, out.size());
        }
        // Cells go by column: a row short of cells is padded at its end.
        for (auto& row : block.rows) row.resize(width);
        if (block.header.empty() && block.rows.empty()) return;
        // A long table goes as several, kMaxTableRows rows each, so no one
        // block makes a view lay out a whole piece of cells at once.
        while (block.rows.size() > kMaxTableRows) {
          MarkdownBlock rest;
          rest.kind = MarkdownBlock::Kind::table;
          // The surplus rows are moved out before resize() discards their emptied places.
          rest.rows.assign(std::make_move_iterator(block.rows.begin() + kMaxTableRows),
                           std::make_move_iterator(block.rows.end()));
          block.rows.resize(kMaxTableRows);
          blocks.push_back(std::move(block));
          block = std::move(rest);
        }
        break;
      }
      case MarkdownBlock::Kind::divider: break;
      default:
        // Zero for paragraphs and quotes, since start_top() sets level_ for headings alone.
        block.level = level_;
        if (!has_text(top_runs_)) return;
        block.text = render(std::move(top_runs_));
        break;
    }
    blocks.push_back(std::move(block));
  }

  // Blocks now open, outermost first.
  std::vector<MD_BLOCKTYPE> open_;
  MarkdownBlock::Kind top_kind_ = MarkdownBlock::Kind::paragraph;
  int level_ = 0;
  bool ordered_ = false;
  Runs top_runs_;
  std::string code_text_;
  std::vector<Runs> items_;
  // Indexes into items_ of the open list items, innermost last.
  std::vector<std::size_t> item_stack_;
  std::vector<Runs> header_;
  std::vector<std::vector<Runs>> rows_;
  bool in_head_ = false;
  int open_cells_ = 0;  // table cells open (TH, TD)
  int open_code_ = 0;   // code blocks open
  int bold_ = 0, italic_ = 0, strike_ = 0, code_ = 0;
  // One entry per open link, empty where the target was refused.
  std::vector<std::string> links_;
};

// The text as plain paragraphs of a piece each.
std::vector<MarkdownBlock> fallback(std::string_view text) {
  std::vector<MarkdownBlock> blocks;
  while (!text.empty()) {
    // character_end() keeps a cut from splitting a UTF-8 character, and for a nonzero end it
    // returns a nonzero one, so each round consumes text.
    const std::size_t end = character_end(text, std::min(text.size(), StreamingMarkdown::kOpenPieceLimit));
    for (auto& block : plain_blocks(text.substr(0, end), false)) blocks.push_back(std::move(block));
    text.remove_prefix(end);
  }
  return blocks;
}

// The container markers of a line (">", "-", "*", "+", "1.", "1)") past the
// kMaxNesting-th are dropped, so the parser never nests deeper; the line's
// text stays. Lines inside fenced code stay as they are.
class NestingFlattener {
 public:
  // Null when no line nests too deep.
  const std::string* flatten(std::string_view text) {
    bool in_code = false;
    std::size_t copied = 0;  // text before this is in out_ (when changed)
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view line = text.substr(start, end - start);
      std::size_t at = 0;
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      if (line.substr(at).starts_with("```") || line.substr(at).starts_with("~~~")) in_code = !in_code;
      if (!in_code) {
        // Both are offsets within the line, and the bytes between them are the markers to drop.
        // For nine ">" followed by "x" they are 8 and 9, so one ">" goes.
        const auto [keep, rest] = deep_prefix(line);
        if (keep != rest) {
          if (!changed_) out_.reserve(text.size());
          changed_ = true;
          // Copies everything since the last cut up to the last marker kept, then skips the
          // surplus. Unchanged lines in between are carried along in one append.
          out_.append(text, copied, start + keep - copied);
          copied = start + rest;
        }
      }
      start = end + 1;
    }
    if (!changed_) return nullptr;
    out_.append(text, copied);
    // Points to this object's buffer, so the flattener must outlive every use of the result.
    return &out_;
  }

 private:
  // Where the kMaxNesting-th marker ends and where the last one ends; equal
  // when the line nests no deeper.
  static std::pair<std::size_t, std::size_t> deep_prefix(std::string_view line) {
    std::size_t at = 0, keep = 0;
    int markers = 0;
    for (;;) {
      std::size_t p = at;
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
      if (p >= line.size()) break;
      const char c = line[p];
      std::size_t end = 0;
      // Bullets and numbers need a blank after them to count as markers, so "-x" and "1.5" are
      // plain text; ">" needs none.
      const auto spaced = [&](std::size_t q) { return q < line.size() && (line[q] == ' ' || line[q] == '\t'); };
      if (c == '>') {
        end = p + 1;
      } else if ((c == '-' || c == '*' || c == '+') && spaced(p + 1)) {
        end = p + 1;
      } else if (c >= '0' && c <= '9') {
        std::size_t q = p;
        while (q < line.size() && q - p < 9 && line[q] >= '0' && line[q] <= '9') ++q;
        if (q < line.size() && (line[q] == '.' || line[q] == ')') && spaced(q + 1)) end = q + 1;
      }
      if (end == 0) break;
      at = end;
      // Set once, at the eighth marker, while at moves on to the end of the last one.
      if (++markers == kMaxNesting) keep = at;
    }
    return markers > kMaxNesting ? std::pair{keep, at} : std::pair{at, at};
  }

  std::string out_;
  bool changed_ = false;
};

}  // namespace

std::size_t character_end(std::string_view text, std::size_t end, std::size_t floor) {
  // Steps back over continuation bytes (10xxxxxx). In "aé", whose bytes are 61 C3 A9, a cut at 2
  // moves to 1. An end at the text's size stays put.
  std::size_t at = end;
  while (at > floor && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at > floor ? at : end;
}

// Escaping comes first; the other way round, the <br> tags would be escaped too.
std::string escape_styled(std::string_view text) { return replace_text(escape_html(text), "\n", "<br>"); }

bool is_openable_link(std::string_view target) {
  const auto starts = [&](std::string_view prefix) {
    if (target.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(target[i])) != prefix[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

std::vector<MarkdownBlock> plain_blocks(std::string_view text, bool code) {
  const std::string_view shown = trimmed(text);
  if (shown.empty()) return {};
  MarkdownBlock block;
  block.kind = code ? MarkdownBlock::Kind::codeBlock : MarkdownBlock::Kind::paragraph;
  block.text.plain = std::string(shown);
  // Code keeps styled empty and is shown from plain.
  if (!code) block.text.styled = escape_styled(shown);
  return {block};
}

std::vector<MarkdownBlock> parse_markdown(std::string_view text, LineBreaks breaks) {
  const std::string_view trimmed_text = trimmed(text);
  if (trimmed_text.empty()) return {};
  StreamingMarkdown markdown(breaks);
  // Gets the untrimmed text, since leading spaces can carry meaning in Markdown; the trimmed view
  // serves the blank test and the fallback.
  markdown.append(text);
  std::vector<MarkdownBlock> blocks = markdown.closed();
  // Closed blocks come first and the still open ones after them, which keeps the order of the
  // text.
  blocks.insert(blocks.end(), markdown.open().begin(), markdown.open().end());
  if (blocks.empty()) return fallback(trimmed_text);
  return blocks;
}

std::vector<MarkdownBlock> parse_markdown_piece(std::string_view text, LineBreaks breaks, int* deepest) {
  NestingFlattener flattener;
  // From here on text may view the flattener's buffer, so flattener has to stay alive until the
  // return.
  if (const std::string* flat = flattener.flatten(text)) text = *flat;
  Collector collector;
  MD_PARSER parser{};
  // MD_FLAG_NOHTML makes md4c report raw HTML as ordinary text, which render() then escapes.
  parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
  collector.keep_line_breaks = breaks == LineBreaks::kept;
  // md4c takes plain C function pointers, so the lambdas capture nothing and reach the collector
  // through the user pointer given to md_parse().
  parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
    return static_cast<Collector*>(self)->enter_block(type, detail);
  };
  parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) {
    return static_cast<Collector*>(self)->leave_block(type);
  };
  parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
    return static_cast<Collector*>(self)->enter_span(type, detail);
  };
  parser.leave_span = [](MD_SPANTYPE type, void*, void* self) {
    return static_cast<Collector*>(self)->leave_span(type);
  };
  parser.text = [](MD_TEXTTYPE type, const MD_CHAR* data, MD_SIZE size, void* self) {
    return static_cast<Collector*>(self)->text(type, data, size);
  };
  const int failed = md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &collector);
  if (deepest) *deepest = collector.deepest;
  // Blocks gathered before the failure are discarded, so no text appears twice.
  if (failed != 0) return fallback(text);
  // A member of a local is not moved implicitly; without std::move the whole list would be copied.
  return std::move(collector.blocks);
}

}  // namespace travik::ui
