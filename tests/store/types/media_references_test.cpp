// Each way card text names a file of the media folder, read with the options
// its users choose: every form (exports, imports, the backup), what the card
// page loads (only "/media/" addresses of sources, CSS and Markdown) and an
// occlusion picture's undecoded name too (the backup).
#include "core/store/types/media_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace travik {
namespace {

// The switch has no default, so a compiler can warn when a form is added without a name here. The
// last return serves values outside the enumeration.
const char* form_name(MediaForm form) {
  switch (form) {
    case MediaForm::Source: return "source";
    case MediaForm::CssUrl: return "css";
    case MediaForm::MarkdownImage: return "image";
    case MediaForm::MarkdownLink: return "link";
    case MediaForm::QuotedPath: return "quoted";
    case MediaForm::BarePath: return "bare";
    case MediaForm::Sound: return "sound";
    case MediaForm::OcclusionImage: return "occlusion";
  }
  return "?";
}

// "form:name" for each reference, in the order they are visited.
std::vector<std::string> found(std::string_view text, const MediaReferenceOptions& options) {
  // Nothing is sorted or merged, so the expected lists also fix the order of the visits and how
  // often a name is reported.
  std::vector<std::string> out;
  for_each_media_reference(text, options, [&](const MediaReference& reference) {
    out.push_back(std::string(form_name(reference.form)) + ":" + reference.name);
  });
  return out;
}

// The default options: every form is read, and a name without "/media/" counts where the form
// allows it.
const MediaReferenceOptions kEvery{};
// With bare names off, a Markdown target such as "d.png" is not reported, and neither is one on
// the local server. Quoted and bare paths, sounds and occlusion pictures are missing from the
// forms, so they are skipped even with a full address.
const MediaReferenceOptions kPageLoads{
    .forms = {MediaForm::Source, MediaForm::CssUrl, MediaForm::MarkdownImage, MediaForm::MarkdownLink},
    .bare_names = false};
// Adds a second report for an occlusion picture whose written name differs from the decoded one.
const MediaReferenceOptions kUndecodedToo{.undecoded_occlusion_names = true};

TEST(MediaReferences, EachFormIsReadWithTheOptionsOfItsUser) {
  struct Case {
    const char* what;
    std::string text;
    MediaReferenceOptions options;
    std::vector<std::string> found;
  };
  // Names are reported decoded, so "say%C3%A9.mp3" becomes "sayé.mp3", except in sounds, where
  // "a%20b.mp3" stays as written. An upper-case SRC is reported as a quoted path, not as a source,
  // so the form depends on the exact spelling. Hidden names, empty names and names that contain a
  // slash once decoded are not reported, and neither is "/media/" on another host.
  const Case cases[] = {
      {"sources in either quote style",
       R"t(<img src="/media/one.png"> <img alt='x' src='/media/g h.png'> <audio controls src="/media/say%C3%A9.mp3">)t"
       R"t(<source src="/media/s.ogg">)t",
       kEvery,
       {"source:one.png", "source:g h.png", "source:say\u00e9.mp3", "source:s.ogg"}},
      {"CSS url() quoted, unquoted and spaced",
       R"t(<div style="background:url(/media/bg.jpg)"> url("/media/a b.png") url('/media/c.png') url( /media/d.png))t",
       kEvery,
       {"css:bg.jpg", "css:a b.png", "css:c.png", "css:d.png"}},
      {"Markdown images by address, bare name, local server and angle brackets",
       R"t(![i](/media/e.png "title") ![x](b.png) ![y](http://localhost:5555/media/c%20d.png) ![z](<f.png>))t",
       kEvery,
       {"image:e.png", "image:b.png", "image:c d.png", "image:f.png"}},
      {"a Markdown link", "[the notes](/media/doc.pdf)", kEvery, {"link:doc.pdf"}},
      {"other quoted paths, an upper-case SRC among them",
       R"t(<a href="/media/c d.png">x</a> {"image": "/media/occ.png"} <img SRC='/media/up.png'>)t",
       kEvery,
       {"quoted:c d.png", "quoted:occ.png", "quoted:up.png"}},
      {"bare paths",
       "<img src=/media/bare.png> see /media/notes.txt here",
       kEvery,
       {"bare:bare.png", "bare:notes.txt"}},
      {"sounds, named as written",
       "[sound:hello world.mp3] and [sound:a%20b.mp3]",
       kEvery,
       {"sound:hello world.mp3", "sound:a%20b.mp3"}},
      {"occlusion pictures by address, bare name and JSON escapes",
       R"t({"header":"H","imageSrc":"/media/pic%201.png"} {"imageSrc": "six.png"} {"imageSrc":"\/media\/esc.png"})t",
       kEvery,
       {"occlusion:pic 1.png", "occlusion:six.png", "occlusion:esc.png"}},
      {"each reference once per place, in text order",
       R"t(![image](/media/cat.png) and again <img src="/media/cat.png">)t",
       kEvery,
       {"image:cat.png", "source:cat.png"}},
      {"web addresses name no file here",
       R"t(![r](https://example.com/media/x.png) <img src="https://example.com/media/y.png"> https://cdn.example/media/z.png)t",
       kEvery,
       {}},
      {"no plain file name of the folder",
       R"t(/media/../secret /media/.hidden /media/..%2Fsecret.png [sound:] ![x](/media/) ![y](media/cat.png))t"
       R"t( {"imageSrc":""} ![d](data:image/png;base64,AAAA))t",
       kEvery,
       {}},
      {"the page loads sources, CSS and Markdown targets by /media/ only",
       R"t(<img src="/media/a.png"> <a href="/media/b.pdf">b</a> <img src=/media/c.png> ![x](d.png) ![y](/media/e.png))t"
       R"t( [f](/media/f.pdf) url(/media/g.png) [sound:h.mp3] {"imageSrc":"/media/i.png"})t"
       R"t( ![z](http://localhost:5555/media/j.png))t",
       kPageLoads,
       {"source:a.png", "image:e.png", "link:f.pdf", "css:g.png"}},
      {"an occlusion picture's undecoded name too, where it differs",
       R"t({"imageSrc":"/media/occ%20x.png"} {"imageSrc":"/media/plain.png"} ![m](/media/m%20n.png))t",
       kUndecodedToo,
       {"occlusion:occ x.png", "occlusion:occ%20x.png", "occlusion:plain.png", "image:m n.png"}},
      {"one form alone", R"t(<img src="/media/a.png"> [sound:b.mp3])t", {.forms = {MediaForm::Sound}}, {"sound:b.mp3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.text, c.options), c.found) << c.what;
}

TEST(MediaReferences, ARenamedFileIsNamedByItsNewAddressInEveryForm) {
  // The keys are decoded names. One entry for "a b.png" therefore covers both the "%20" and the
  // plain spelling in the text.
  const std::map<std::string, std::string> renames{
      {"a b.png", "a b-1.png"}, {"s.mp3", "s-1.mp3"}, {"o.png", "o-1.png"}};
  // Each address is written in one form, "/media/" plus the encoded new name, even where the text
  // had a bare name or the local server. Sounds are the exception and keep a plain name. A file
  // missing from the map and an address on another host stay untouched.
  EXPECT_EQ(
      rename_media_references(R"t(<img src="/media/a%20b.png"> url('/media/a b.png') ![x](a%20b.png) )t"
                              R"t(![y](http://localhost:5555/media/a%20b.png) [z](/media/a%20b.png) )t"
                              R"t(<a href="/media/a b.png"> /media/a%20b.png [sound:s.mp3] {"imageSrc":"o.png"} )t"
                              R"t(https://example.com/media/a%20b.png /media/kept.png)t",
                              renames),
      R"t(<img src="/media/a%20b-1.png"> url('/media/a%20b-1.png') ![x](/media/a%20b-1.png) )t"
      R"t(![y](/media/a%20b-1.png) [z](/media/a%20b-1.png) )t"
      R"t(<a href="/media/a%20b-1.png"> /media/a%20b-1.png [sound:s-1.mp3] {"imageSrc":"/media/o-1.png"} )t"
      R"t(https://example.com/media/a%20b.png /media/kept.png)t");
}

// An occlusion picture reported under two names is one address: it is
// replaced once, whichever of its names the rewrite answers.
TEST(MediaReferences, AnAddressReportedTwiceIsRewrittenOnce) {
  // "o%20x.png" differs from its decoded form, so this one address is reported as both "o x.png"
  // and "o%20x.png".
  const std::string text = R"t({"imageSrc":"/media/o%20x.png","regions":[]} [sound:s.mp3])t";
  // Answers for both names, which would replace the address twice if each report were applied. The
  // expected text holds the decoded name, so the first answer is the one used.
  auto bracketed = [](const MediaReference& reference) -> std::optional<std::string> {
    return "<" + reference.name + ">";
  };
  // The answer is inserted exactly as returned, without "/media/" or encoding, and only the
  // address changes: the JSON around it and the "[sound:" frame remain.
  EXPECT_EQ(rewrite_media_references(text, kUndecodedToo, bracketed),
            R"t({"imageSrc":"<o x.png>","regions":[]} [sound:<s.mp3>])t");
  // Returning no value leaves a reference as it is. Declining the decoded name must not end the
  // matter, because the second name of the same address still gets its turn; the sound is declined
  // and stays.
  auto only_undecoded = [](const MediaReference& reference) -> std::optional<std::string> {
    if (reference.name != "o%20x.png") return std::nullopt;
    return "/media/new.png";
  };
  EXPECT_EQ(rewrite_media_references(text, kUndecodedToo, only_undecoded),
            R"t({"imageSrc":"/media/new.png","regions":[]} [sound:s.mp3])t");
}

}  // namespace
}  // namespace travik
