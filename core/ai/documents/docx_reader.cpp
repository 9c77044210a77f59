/*
 * Reads a Word package into an ordered list of paragraphs and a map from relationship ids to
 * picture paths. open unpacks the archive, parses the body part and then its relationships; a
 * failure in either ends the reading with a message. Pictures appear in paragraphs only as ids, to
 * be matched against the map, and their bytes are read from the archive later through image_bytes.
 * The archive is therefore kept with the document.
 */
#include "core/ai/documents/docx_reader.h"

#include <pugixml.hpp>

#include <cstring>

#include "core/ai/documents/package_parts.h"
#include "core/packages/bounded_read.h"

namespace travik::ai {

namespace {

constexpr std::string_view kBodyPart = "word/document.xml";
constexpr std::string_view kBodyRelationships = "word/_rels/document.xml.rels";
constexpr std::size_t kMaxXmlDepth = 256;

// The element name without its namespace prefix ("w:p" gives "p").
std::string_view local_name(const pugi::xml_node& node) {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Walks the tree with its own stack rather than by recursion, so deep nesting cannot exhaust the
// call stack. The document node has depth 0 and the root element depth 1; a depth equal to the
// limit still passes.
bool nests_deeper_than(const pugi::xml_node& root, std::size_t limit) {
  struct Frame {
    pugi::xml_node node;
    std::size_t depth;
  };
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame frame = stack.back();
    stack.pop_back();
    if (frame.depth > limit) return true;
    for (pugi::xml_node child : frame.node.children()) stack.push_back({child, frame.depth + 1});
  }
  return false;
}

// The relationship id of the picture inside a drawing (a:blip r:embed);
// nothing for drawings without one, such as text boxes.
std::optional<std::string> drawing_picture(const pugi::xml_node& drawing) {
  // Siblings are visited last to first, because the stack returns the newest entry. A blip without
  // an embed attribute does not end the search.
  std::vector<pugi::xml_node> stack{drawing};
  while (!stack.empty()) {
    pugi::xml_node node = stack.back();
    stack.pop_back();
    if (local_name(node) == "blip") {
      for (pugi::xml_attribute attribute : node.attributes()) {
        std::string_view name = attribute.name();
        if (name == "r:embed" || name.ends_with(":embed")) return std::string(attribute.value());
      }
    }
    for (pugi::xml_node child : node.children()) stack.push_back(child);
  }
  return std::nullopt;
}

DocxParagraph read_paragraph(const pugi::xml_node& paragraph) {
  DocxParagraph out;
  // Only runs directly under the paragraph are read, and their texts and pictures are appended in
  // document order, which keeps a picture at its place in the sentence.
  for (pugi::xml_node run : paragraph.children()) {
    if (local_name(run) != "r") continue;
    for (pugi::xml_node item : run.children()) {
      std::string_view name = local_name(item);
      if (name == "t") {
        out.items.push_back(DocxText{item.text().get()});
      } else if (name == "drawing") {
        // A drawing without an embedded picture adds no item.
        if (auto id = drawing_picture(item)) out.items.push_back(DocxPicture{*id});
      }
    }
  }
  return out;
}

// A picture target of the body's relationships as a package path.
std::string resolve_body_target(std::string_view target) {
  // An absolute target starts at the package root, while archive names carry no leading slash:
  // "/word/media/a.png" becomes "word/media/a.png".
  if (target.starts_with("/")) return std::string(target.substr(1));
  std::string path = "word/";
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    // The body lies one folder deep, so a single step up already reaches the root:
    // "../media/a.png" gives "media/a.png", while "media/a.png" gives "word/media/a.png". Further
    // steps up are dropped.
    path.clear();
  }
  return path + std::string(target);
}

std::expected<pugi::xml_document, std::string> parse_part(const packages::ZipArchive& archive, std::string_view name) {
  auto index = archive.find(name);
  if (!index) return std::unexpected(std::string(name) + " is missing");
  // The size cap applies while unpacking, before the XML parser gets the bytes.
  auto bytes = packages::read_bounded(archive, *index, kMaxXmlPartBytes, name);
  if (!bytes) return std::unexpected(bytes.error().message());
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(bytes->data(), bytes->size());
  if (!parsed) return std::unexpected(std::string(name) + ": " + parsed.description());
  // Checked once here, so the code that walks the returned tree can count on limited depth.
  if (nests_deeper_than(document, kMaxXmlDepth)) return std::unexpected(std::string(name) + ": nesting too deep");
  return document;
}

}  // namespace

DocxDocument::DocxDocument(std::unique_ptr<std::string> bytes, packages::ZipArchive archive)
    : bytes_(std::move(bytes)), archive_(std::move(archive)) {}

std::expected<DocxDocument, std::string> DocxDocument::open(std::string_view file_data) {
  // The copy sits on the heap so that its address stays the same when the document is moved; any
  // reference the archive holds into it stays valid.
  auto bytes = std::make_unique<std::string>(file_data);
  auto archive = packages::ZipArchive::open_bytes(*bytes);
  if (!archive) return std::unexpected("invalid zip: " + archive.error());
  DocxDocument document(std::move(bytes), std::move(*archive));

  auto body = parse_part(document.archive_, kBodyPart);
  if (!body) return std::unexpected(body.error());
  pugi::xml_node root = body->document_element();
  for (pugi::xml_node child : root.children()) {
    if (local_name(child) != "body") continue;
    for (pugi::xml_node block : child.children()) {
      // Only paragraphs directly under the body are taken; those nested in other blocks, such as
      // tables, are passed over.
      if (local_name(block) == "p") document.paragraphs_.push_back(read_paragraph(block));
    }
    break;
  }

  // A package without this part is accepted and simply has no pictures, but a part that is present
  // and cannot be parsed fails the whole document.
  if (document.archive_.find(kBodyRelationships)) {
    auto rels = parse_part(document.archive_, kBodyRelationships);
    if (!rels) return std::unexpected(rels.error());
    for (pugi::xml_node relationship : rels->document_element().children()) {
      std::string_view type = relationship.attribute("Type").value();
      // Comparing only the end of the type accepts any namespace in front of "/image".
      if (local_name(relationship) != "Relationship" || !type.ends_with("/image")) continue;
      // External targets point outside the package, so there are no bytes to read for them.
      if (std::strcmp(relationship.attribute("TargetMode").value(), "External") == 0) continue;
      // If an Id occurs twice, the later relationship replaces the earlier one.
      document.images_[relationship.attribute("Id").value()] =
          DocxImageTarget{resolve_body_target(relationship.attribute("Target").value())};
    }
  }
  return document;
}

std::optional<std::string> DocxDocument::image_bytes(const DocxImageTarget& image, std::uint64_t limit) const {
  return read_part_bytes(archive_, image.path, limit);
}

}  // namespace travik::ai
