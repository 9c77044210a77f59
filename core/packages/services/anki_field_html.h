// Card text as this program stores it (a small HTML subset with line
// feeds, Markdown images and links, "/media/" addresses) written as the HTML
// of an Anki note field, which other programs read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travik::packages {

struct AnkiFieldHtml {
  std::string html;
  std::vector<std::string> media;  // media file names the field uses, in order, each once
};

// Line feeds become <br>, "![alt](/media/name)" an <img src="name">, a
// remote image an <img> of its address (one line feed on either side of a
// picture goes: the importer puts pictures on their own lines), "[text](address)" a link, an
// audio element playing "/media/name" Anki's "[sound:name]", and "**x**"
// bold. Names are percent-decoded. Other markup, already HTML, stays.
AnkiFieldHtml anki_field_html(std::string_view card_text);

}  // namespace travik::packages
