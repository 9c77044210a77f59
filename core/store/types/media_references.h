// The files of the media folder that card text names, read by one reader for
// every layer: the exports and imports of decks, the card renderer and the
// sync's backup. Each user picks the forms and addresses it acts on.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace travik {

// The ways card text names a file of the media folder.
enum class MediaForm : std::uint8_t {
  Source,          // src="/media/a.png" or src='/media/a.png' (img, audio, source)
  CssUrl,          // url(/media/a.png), url("/media/a.png"), url('/media/a.png')
  MarkdownImage,   // ![alt](/media/a.png), ![alt](a.png), ![alt](http://localhost:<port>/media/a.png)
  MarkdownLink,    // [text](/media/a.pdf)
  QuotedPath,      // any other "/media/a.png" or '/media/a.png' (a link's href, a JSON value)
  BarePath,        // /media/a.png anywhere else (an unquoted attribute, plain text)
  Sound,           // [sound:a.mp3]
  OcclusionImage,  // an image-occlusion document's "imageSrc": "/media/a.png" or "a.png"
};

// A set of forms.
class MediaForms {
 public:
  constexpr MediaForms(std::initializer_list<MediaForm> forms) {
    for (MediaForm form : forms) bits_ |= bit(form);
  }
  static constexpr MediaForms every() {
    return {MediaForm::Source,     MediaForm::CssUrl,   MediaForm::MarkdownImage, MediaForm::MarkdownLink,
            MediaForm::QuotedPath, MediaForm::BarePath, MediaForm::Sound,         MediaForm::OcclusionImage};
  }
  constexpr bool has(MediaForm form) const { return (bits_ & bit(form)) != 0; }

 private:
  static constexpr unsigned bit(MediaForm form) { return 1u << static_cast<unsigned>(form); }
  unsigned bits_ = 0;
};

struct MediaReferenceOptions {
  MediaForms forms = MediaForms::every();
  // Whether a Markdown image or an occlusion image may name its file by a
  // bare name or by the local media server's address; when false only its
  // "/media/" addresses count.
  bool bare_names = true;
  // Whether an occlusion image is also reported by its name as written,
  // before percent-decoding, where that differs ("a%20b.png" beside "a b.png").
  bool undecoded_occlusion_names = false;
};

struct MediaReference {
  MediaForm form;
  // The address as the text writes it, a view into the text: "/media/a%20b.png",
  // a bare "a%20b.png", a local server's address, a sound's "a b.mp3", or an
  // occlusion image's JSON string body, escapes and all.
  std::string_view address;
  // The file: percent-decoded (a sound's as written), always a plain file
  // name (is_safe_media_file_name).
  std::string name;
};

// Calls `visit` for each reference of `text` in a form of `options`, in text
// order. The text is read once, in time linear in its length: web addresses
// (a "/media/" in their path names nothing here), remote targets and names
// that are no plain file name of the folder ("a/../b", "..%2Fb") are passed
// over.
void for_each_media_reference(std::string_view text, const MediaReferenceOptions& options,
                              const std::function<void(const MediaReference&)>& visit);

// `text` with the address of each reference (as for_each_media_reference
// finds them) for which `new_address` gives one replaced by it; everything
// else as it is.
std::string rewrite_media_references(
    std::string_view text, const MediaReferenceOptions& options,
    const std::function<std::optional<std::string>(const MediaReference&)>& new_address);

// Every reference, in every form, to a file that `renames` maps to a new
// name, made to name the new one: a sound by the name as it is, every other
// form by "/media/" and the name percent-encoded.
std::string rename_media_references(std::string_view text, const std::map<std::string, std::string>& renames);

}  // namespace travik
