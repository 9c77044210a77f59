// The card browser's pure rules: the search request, hand-offs, paging,
// selection, move destinations, previews, row texts, labels, the per-card CSS block and
// the edit buffers.
#include <gtest/gtest.h>

#include <functional>

#include "app/features/browser/browser_filters.h"
#include "app/features/browser/browser_paging.h"
#include "app/features/browser/browser_selection.h"
#include "app/features/browser/browser_texts.h"
#include "app/ui/text/card_css.h"
#include "app/features/browser/editor_buffers.h"
#include "app/features/browser/move_destinations.h"
#include "app/features/browser/preview_faces.h"
#include "app/features/browser/row_text.h"

namespace travik::features::browser {
namespace {

using Ids = std::vector<std::string>;

TEST(BrowserSearchRequest, DefaultsAskForOneRowPastTheLimitWithNoConditions) {
  const BrowserFilters filters;
  // The second argument is the list of ids an index lookup found; nullopt means that no lookup
  // restricts the search.
  const facade::FfiSearchFilter request = search_request(filters, std::nullopt);
  EXPECT_EQ(request.query, "");
  EXPECT_EQ(request.deck_id, "");
  EXPECT_EQ(request.card_state, "");
  EXPECT_EQ(request.card_type, "");
  EXPECT_TRUE(request.tag_names.empty());
  // -1 asks for no particular flag. The "flagged" filter leaves it so and uses the flagged_only
  // switch instead.
  EXPECT_EQ(request.flag, -1);
  EXPECT_FALSE(request.flagged_only || request.bookmarked_only || request.suspended_only || request.leech_only);
  EXPECT_EQ(request.card_ids, std::nullopt);
  EXPECT_EQ(request.sort_by, "due_date");
  EXPECT_FALSE(request.sort_desc);
  EXPECT_EQ(request.limit, 501);  // 500 shown, one more tells that the result was cut
  EXPECT_EQ(request.offset, 0);
}

TEST(BrowserSearchRequest, EachFilterBecomesItsCondition) {
  // Each case changes fresh default filters, so a check sees the effect of that one change;
  // restriction stands for the result of the index lookup.
  struct Case {
    const char* name;
    std::function<void(BrowserFilters&)> set;
    std::optional<Ids> restriction;
    std::function<void(const facade::FfiSearchFilter&)> check;
  };
  // The state and special filters are separate: "suspended" is a special filter, so as a state it
  // sets no condition. An index result without ids must stay an empty list, because nullopt would
  // lift the restriction and show every card instead of none.
  const std::vector<Case> cases = {
      {"search text as typed", [](BrowserFilters& f) { f.search_query = "tag:x is:due  word"; }, std::nullopt,
       [](const auto& r) { EXPECT_EQ(r.query, "tag:x is:due  word"); }},
      {"a state name", [](BrowserFilters& f) { f.selected_state = "relearning"; }, std::nullopt,
       [](const auto& r) { EXPECT_EQ(r.card_state, "relearning"); }},
      {"not a state name: all states", [](BrowserFilters& f) { f.selected_state = "suspended"; }, std::nullopt,
       [](const auto& r) { EXPECT_EQ(r.card_state, ""); }},
      {"deck", [](BrowserFilters& f) { f.selected_deck_id = "D1"; }, std::nullopt,
       [](const auto& r) { EXPECT_EQ(r.deck_id, "D1"); }},
      {"tag ids",
       [](BrowserFilters& f) {
         // The tag ids are a sorted set, so the request lists them in id order whatever order they
         // were picked in.
         f.selected_tag_ids = {"t2", "t1"};
       },
       std::nullopt,
       [](const auto& r) {
         // The request's field is called tag_names, but it carries the tag ids.
         EXPECT_EQ(r.tag_names, (Ids{"t1", "t2"}));
       }},
      {"flagged runs in the core", [](BrowserFilters& f) { f.special_filter = "flagged"; }, std::nullopt,
       [](const auto& r) {
         EXPECT_TRUE(r.flagged_only);
         EXPECT_EQ(r.flag, -1);
       }},
      {"bookmarked", [](BrowserFilters& f) { f.special_filter = "bookmarked"; }, std::nullopt,
       [](const auto& r) { EXPECT_TRUE(r.bookmarked_only && !r.flagged_only); }},
      {"suspended", [](BrowserFilters& f) { f.special_filter = "suspended"; }, std::nullopt,
       [](const auto& r) { EXPECT_TRUE(r.suspended_only); }},
      {"leech", [](BrowserFilters& f) { f.special_filter = "leech"; }, std::nullopt,
       [](const auto& r) { EXPECT_TRUE(r.leech_only); }},
      {"formula sets no switch, only the index restriction", [](BrowserFilters& f) { f.special_filter = "formula"; },
       Ids{"c1"},
       [](const auto& r) {
         // The core has no switch for formulas here: the filter takes effect through the ids the
         // index lookup returned, so without that restriction it would not narrow the search.
         EXPECT_FALSE(r.flagged_only || r.bookmarked_only || r.suspended_only || r.leech_only);
         EXPECT_EQ(r.card_ids, Ids{"c1"});
       }},
      {"an empty index result matches nothing", [](BrowserFilters& f) { f.topic_filter = "Cells"; }, Ids{},
       [](const auto& r) { EXPECT_EQ(r.card_ids, Ids{}); }},
      {"handed-over ids win over an index restriction",
       [](BrowserFilters& f) {
         f.card_id_filter = Ids{"h1", "h2"};
       },
       Ids{"c1"},
       [](const auto& r) {
         // The handed-over ids replace the index result rather than being intersected with it,
         // which would leave nothing here, as c1 is in neither h1 nor h2.
         EXPECT_EQ(r.card_ids, (Ids{"h1", "h2"}));
       }},
      {"sort", [](BrowserFilters& f) { f.sort_by = "lapses", f.sort_desc = true; }, std::nullopt,
       [](const auto& r) {
         EXPECT_EQ(r.sort_by, "lapses");
         EXPECT_TRUE(r.sort_desc);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserFilters filters;
    c.set(filters);
    c.check(search_request(filters, c.restriction));
  }
}

// The lookup is decided from the filters alone, before the search request is built, since its
// result becomes that request's restriction.
TEST(BrowserSearchRequest, IndexLookupOnlyForTopicTypeOrFormulaWithoutHandedOverCards) {
  BrowserFilters f;
  EXPECT_FALSE(needs_index_lookup(f));
  f.special_filter = "bookmarked";
  EXPECT_FALSE(needs_index_lookup(f));
  f.special_filter = "formula";
  EXPECT_TRUE(needs_index_lookup(f));
  f.special_filter.reset();
  f.question_type_filter = "recall";
  EXPECT_TRUE(needs_index_lookup(f));
  // Handed-over ids win in the request anyway, so a lookup would be wasted even though the
  // question type is still set.
  f.card_id_filter = Ids{"a"};
  EXPECT_FALSE(needs_index_lookup(f));
}

TEST(BrowserSort, SameKeyFlipsAnotherKeySortsAscendingAndUnknownTextChangesNothing) {
  BrowserFilters f;
  // The default sort is due_date ascending, so choosing it again flips it to descending.
  EXPECT_TRUE(apply_sort(f, "due_date"));
  EXPECT_TRUE(f.sort_desc);
  // A new key starts ascending again; the descending order of the previous key is not carried
  // over.
  EXPECT_TRUE(apply_sort(f, "interval"));
  EXPECT_EQ(f.sort_by, "interval");
  EXPECT_FALSE(f.sort_desc);
  // Keys must match exactly, case included. The false result tells the caller that the filters are
  // as before, so nothing needs loading.
  EXPECT_FALSE(apply_sort(f, "Interval"));
  EXPECT_FALSE(apply_sort(f, ""));
  EXPECT_EQ(f.sort_by, "interval");
}

TEST(BrowserFilterCount, CountsSpecialTopicTypeAndEachTagButNotStateDeckTextOrHandOff) {
  BrowserFilters f;
  f.selected_state = "new";
  f.selected_deck_id = "D";
  f.search_query = "x";
  f.card_id_filter = Ids{"a"};
  // All four of the fields set so far are left out of the count.
  EXPECT_EQ(active_filter_count(f), 0);
  f.special_filter = "leech";
  f.topic_filter = "Cells";
  f.selected_tag_ids = {"t1", "t2"};
  // One for the special filter, one for the topic and two for the tags.
  EXPECT_EQ(active_filter_count(f), 4);
}

TEST(BrowserFilterChanges, UserChangesDropHandedOverCardsAndClearKeepsStateDeckAndText) {
  BrowserFilters f;
  f.card_id_filter = Ids{"a"};
  // A hand-off pins the search to its cards, so a filter the user changes afterwards could not
  // show its effect unless those ids were dropped.
  toggle_tag(f, "t1");
  EXPECT_EQ(f.selected_tag_ids, (std::set<std::string>{"t1"}));
  EXPECT_EQ(f.card_id_filter, std::nullopt);
  toggle_tag(f, "t1");
  EXPECT_TRUE(f.selected_tag_ids.empty());

  f = {};
  f.search_query = "x";
  f.selected_state = "review";
  f.selected_deck_id = "D";
  f.special_filter = "flagged";
  f.topic_filter = "T";
  f.question_type_filter = "Q";
  f.selected_tag_ids = {"t"};
  f.card_id_filter = Ids{"a"};
  // Sets every kind of filter first, then compares the whole struct, so a field that is wrongly
  // kept or wrongly cleared fails the test.
  clear_popover_filters(f);
  BrowserFilters expected;
  expected.search_query = "x";
  expected.selected_state = "review";
  expected.selected_deck_id = "D";
  EXPECT_EQ(f, expected);
}

TEST(BrowserHandoff, EachCaseSetsItsFilterClearsTopicAndTypeAndLoadsAtOnceExceptQuery) {
  using Kind = app::BrowseHandoff::Kind;
  struct Case {
    const char* name;
    app::BrowseHandoff handoff;
    // The special filter in force before the hand-off; whether it survives depends on the kind of
    // hand-off.
    std::optional<std::string> special_before;
    BrowserFilters expected;  // starting from a topic and a question type
    // What apply_handoff returns: true when the caller should search at once, false when the
    // search is left to the debounce of the query text.
    bool loads_now;
  };
  // Builds the filters on both sides of the comparison. The state "new" and the tag "t" are in the
  // start and in each expected result, so a hand-off that touched them would fail.
  const auto with = [](std::function<void(BrowserFilters&)> set) {
    BrowserFilters f;
    f.selected_state = "new";
    f.selected_tag_ids = {"t"};
    set(f);
    return f;
  };
  // Topic leaves "bookmarked" alone but removes "formula". Several cards also remove "formula",
  // and the formula hand-off puts itself in place of "leech".
  const std::vector<Case> cases = {
      {"topic keeps another special",
       {Kind::Topic, "Cells", {}},
       "bookmarked",
       with([](auto& f) { f.topic_filter = "Cells", f.special_filter = "bookmarked"; }),
       true},
      {"topic drops formula",
       {Kind::Topic, "Cells", {}},
       "formula",
       with([](auto& f) { f.topic_filter = "Cells"; }),
       true},
      {"question type",
       {Kind::QuestionType, "recall", {}},
       std::nullopt,
       with([](auto& f) { f.question_type_filter = "recall"; }),
       true},
      {"one card", {Kind::CardId, "c9", {}}, std::nullopt, with([](auto& f) { f.card_id_filter = Ids{"c9"}; }), true},
      {"several cards",
       {Kind::CardIds, "", {"c1", "c2"}},
       "formula",
       with([](auto& f) {
         f.card_id_filter = Ids{"c1", "c2"};
       }),
       true},
      {"deck", {Kind::Deck, "D7", {}}, std::nullopt, with([](auto& f) { f.selected_deck_id = "D7"; }), true},
      {"query waits for the debounce",
       {Kind::Query, "is:due", {}},
       std::nullopt,
       with([](auto& f) { f.search_query = "is:due"; }),
       false},
      {"formula", {Kind::Formula, "", {}}, "leech", with([](auto& f) { f.special_filter = "formula"; }), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An old topic and an old question type are present at the start; the expected filters hold
    // one only where the hand-off itself sets it.
    BrowserFilters f = with([](auto& f) {
      f.topic_filter = "Old topic";
      f.question_type_filter = "old type";
    });
    f.special_filter = c.special_before;
    EXPECT_EQ(apply_handoff(f, c.handoff), c.loads_now);
    EXPECT_EQ(f, c.expected);
  }
}

TEST(BrowserPaging, PagesOfFiftyWithThePastTheEndRule) {
  // An empty result still counts as one page, so a page number of 1 is valid without any rows.
  EXPECT_EQ(total_pages(0), 1);
  EXPECT_EQ(total_pages(50), 1);
  EXPECT_EQ(total_pages(51), 2);
  EXPECT_EQ(total_pages(120), 3);

  // The span is half open: end is one past the last row. reset tells the caller to set its page
  // number back to 1.
  struct Case {
    size_t rows;
    int page;
    size_t begin, end;
    bool reset;
  };
  // Page 3 starts at row 2 * 50 = 100. With 120 rows its end is cut from 150 to 120; with 40 rows
  // the start lies past the end, so rows 0 to 40 are given with a reset. Page 0 is below the first
  // page and is treated the same way.
  const std::vector<Case> cases = {
      {120, 1, 0, 50, false}, {120, 3, 100, 120, false},  // page 3 of 120 holds 20 rows
      {40, 3, 0, 40, true},                               // past the end: the first page, then back to 1
      {0, 3, 0, 0, false},                                // nothing at all: an empty page, page kept
      {120, 0, 0, 50, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, page " << c.page);
    const PageSpan span = page_span(c.rows, c.page);
    EXPECT_EQ(span.begin, c.begin);
    EXPECT_EQ(span.end, c.end);
    EXPECT_EQ(span.reset_page, c.reset);
  }
  // Stepping stops at both ends: 120 rows have three pages, so page 3 has no next, and page 1 has
  // no previous.
  EXPECT_EQ(next_page(3, 120), 3);
  EXPECT_EQ(next_page(2, 120), 3);
  EXPECT_EQ(previous_page(1), 1);
  EXPECT_EQ(previous_page(2), 1);
}

TEST(BrowserSelection, KeepsOnlyLoadedIdsInLoadedOrder) {
  std::set<std::string> selected = {"a", "c", "gone"};
  const Ids loaded = {"c", "b", "a"};
  // Reads without changing the set: "gone" is left out of the answer but stays selected until the
  // intersection below. The answer follows the loaded order, c before a, not the order of the set.
  EXPECT_EQ(visible_selection(selected, loaded), (Ids{"c", "a"}));
  // Removes ids that are no longer loaded and returns whether it removed one, so the same call
  // made again returns false.
  EXPECT_TRUE(intersect_selection(selected, loaded));
  EXPECT_EQ(selected, (std::set<std::string>{"a", "c"}));
  EXPECT_FALSE(intersect_selection(selected, loaded));
  EXPECT_TRUE(intersect_selection(selected, Ids{}));
  EXPECT_TRUE(selected.empty());

  // Nothing selected out of nothing loaded does not count as everything, though the two numbers
  // are equal.
  EXPECT_FALSE(everything_selected(0, 0));
  EXPECT_TRUE(everything_selected(3, 3));
  EXPECT_FALSE(everything_selected(4, 3));
  EXPECT_FALSE(everything_selected(2, 3));
}

// Each row as "<depth spaces><name>", so a table reads like the tree.
std::vector<std::string> tree(const std::vector<DeckEntry>& decks) {
  // A plain byte comparison keeps the expected order independent of the locale; move_destinations
  // takes its order of names from the caller.
  const NameLess plain = [](std::string_view a, std::string_view b) { return a < b; };
  std::vector<std::string> lines;
  for (const auto& row : move_destinations(decks, plain)) {
    // One space per level here, so " Verbs" is a child and "  Irregular" a grandchild.
    lines.push_back(std::string(size_t(row.depth), ' ') + row.name);
  }
  return lines;
}

TEST(MoveDestinations, EveryDeckOnceAsATreeWithSiblingsByName) {
  struct Case {
    const char* name;
    std::vector<DeckEntry> decks;
    Ids expected;
  };
  // Depth comes from the parent ids, not from the "::" in a name: "Irregular" has no prefix yet
  // lands two levels down. In the cycle neither P nor Q can be reached from a root, so P is listed
  // at the top after the real roots, with Q below it, and the walk must not return to P.
  const std::vector<Case> cases = {
      {"children under their parent, siblings by last segment",
       {{"s", "Spanish", ""},
        {"v", "Spanish::Verbs", "s"},
        {"a", "Art", ""},
        {"n", "Spanish::Nouns", "s"},
        {"i", "Irregular", "v"}},
       {"Art", "Spanish", " Nouns", " Verbs", "  Irregular"}},
      {"a missing parent puts the deck at the top", {{"b", "B", "gone"}, {"a", "A", ""}}, {"A", "B"}},
      {"equal names keep their order", {{"2", "Same", ""}, {"1", "Same", ""}}, {"Same", "Same"}},
      {"a deck naming itself as parent is a root", {{"x", "X", "x"}}, {"X"}},
      {"a cycle still lists each of its decks once",
       {{"r", "Root", ""}, {"p", "P", "q"}, {"q", "Q", "p"}},
       {"Root", "P", " Q"}},
      {"a repeated id is listed once", {{"d", "Deck", ""}, {"d", "Deck", ""}}, {"Deck"}},
      {"no decks", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(tree(c.decks), c.expected) << c.name;
}

TEST(PreviewFaces, TheFrontsCssStylesBothFacesAndOnlyAClozeBackRendersAsABack) {
  // Sets only the fields that matter to the faces; the rest of the card keeps its defaults.
  const auto stored = [](std::string type, std::string front, std::string back) {
    BrowserCard card;
    card.card_type = std::move(type);
    card.front = std::move(front);
    card.back = std::move(back);
    return card;
  };
  // The CSS is stored inside the front text, so the front must be split before it is shown, and
  // the back has to borrow the CSS from there.
  const std::string styled = ui::embed_card_css(".q { color: red; }", "<b>Q</b>");
  struct Case {
    const char* name;
    BrowserCard card;
    PreviewFaces expected;
  };
  // Each face lists its HTML, whether it renders as a front, and its CSS. The flag is false only
  // for the cloze back; the answer side of an image occlusion keeps true, like a basic back.
  const std::vector<Case> cases = {
      {"basic with its own CSS",
       stored("basic", styled, "A"),
       {{"<b>Q</b>", true, ".q { color: red; }"}, {"A", true, ".q { color: red; }"}}},
      {"cloze without CSS", stored("cloze", "{{c1::x}} y", "x y"), {{"{{c1::x}} y", true, {}}, {"x y", false, {}}}},
      {"image occlusion", stored("image_occlusion", "{}", "{}"), {{"{}", true, {}}, {"{}", true, {}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(preview_faces(c.card), c.expected) << c.name;
}

TEST(BrowserRowText, PlainTextDropsTagsDecodesEntitiesAmpersandLastAndCollapsesSpace) {
  // A tag becomes a space, hence "capital ?". Tags go before entities are decoded, so "&lt;b&gt;"
  // survives as the visible text <b>. Decoding the ampersand first would turn "&amp;lt;" into
  // "&lt;" and then wrongly into "<". Unicode spaces collapse like ASCII ones.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"What is the <b>capital</b>?", "What is the capital ?"},
      {"&amp;lt; stays an entity", "&lt; stays an entity"},
      {"&quot;hi&quot; &#39;yo&#39; &lt;b&gt; &amp; more", "\"hi\" 'yo' <b> & more"},
      {"a&nbsp;&nbsp;b", "a b"},
      {"\t<div>one</div>\n\n<div>two</div>\r\f", "one two"},
      {"x\u00a0\u3000\u2028y\u2009z", "x y z"},
      {"<> is no tag, nor is a lone <", "<> is no tag, nor is a lone <"},
      {"<br>", ""},
      {"", ""},
  };
  for (const auto& [html, text] : cases) {
    SCOPED_TRACE(html);
    EXPECT_EQ(plain_text(html), text);
  }
}

// An image-occlusion card reads by its words, never by its document.
TEST(BrowserRowText, AnOcclusionCardShowsItsWords) {
  using Runs = std::vector<TitleRun>;
  // Region 0 has a label and region 1 has null, so the active region decides whether there is a
  // word to show.
  const std::string regions = R"("regions":[{"label":"aorta","x":1},{"label":null,"x":2}])";
  struct Case {
    std::string front;
    std::string title;
    std::optional<std::string> subtitle;
  };
  // The title is the active region's label, else the header, else a fixed text. A header used as
  // the title is not repeated as the subtitle. Region 7 does not exist and its header is blank, so
  // the fixed text is left; text that is no occlusion document, such as 200 nested brackets, ends
  // there too.
  const Case cases[] = {
      {R"({"activeRegion":0,"header":"The heart",)" + regions + "}", "aorta", "The heart"},
      {R"({"activeRegion":0,"header":"",)" + regions + "}", "aorta", std::nullopt},
      {R"({"activeRegion":1,"header":"The heart",)" + regions + "}", "The heart", std::nullopt},
      {R"({"activeRegion":7,"header":" ",)" + regions + "}", "Image occlusion", std::nullopt},
      {"not a document", "Image occlusion", std::nullopt},
      {std::string(200, '[') + std::string(200, ']'), "Image occlusion", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.front);
    const std::string back = c.front;  // the answer side differs only in "showAnswer"
    // The title is a single run, and false means that it is not highlighted.
    EXPECT_EQ(row_title("image_occlusion", c.front, back), (Runs{{c.title, false}}));
    EXPECT_EQ(row_subtitle("image_occlusion", c.front, back), c.subtitle);
  }
}

TEST(BrowserRowText, TitleAndSubtitleFollowTheCardType) {
  using Runs = std::vector<TitleRun>;
  // The row leads with the answer and puts the question below it.
  EXPECT_EQ(row_title("basic", "What is <b>2+2</b>?", "4"), (Runs{{"4", false}}));
  EXPECT_EQ(row_subtitle("basic", "What is <b>2+2</b>?", "4"), "What is 2+2 ?");
  // An empty back: the front is the title, with no subtitle.
  EXPECT_EQ(row_title("basic", "Front", ""), (Runs{{"Front", false}}));
  EXPECT_EQ(row_subtitle("basic", "Front", ""), std::nullopt);
  // A back of markup only: the front shows on both lines.
  EXPECT_EQ(row_title("basic", "Front", "<br>"), (Runs{{"Front", false}}));
  // The subtitle is dropped for a back that is stored empty, not for one that merely has no
  // visible text, so "<br>" still gets one.
  EXPECT_EQ(row_subtitle("basic", "Front", "<br>"), "Front");
  // A cloze card shows its front with each answer highlighted; never its back.
  EXPECT_EQ(row_title("cloze", "The <i>capital</i> is {{c1::Paris}}, not {{Lyon}}.", "Extra"),
            (Runs{{"The capital is ", false}, {"[Paris]", true}, {", not ", false}, {"[Lyon]", true}, {".", false}}));
  EXPECT_EQ(row_subtitle("cloze", "{{c1::x}}", "Extra"), std::nullopt);
  // Imported cards: Markdown and stored cloze deletions read as the card shows them.
  EXPECT_EQ(
      row_title("basic", "<span>![image](/media/u1.PNG)</span>", "\n\n---\n**Question Mask**\n![image](/media/m.svg)"),
      (Runs{{"Question Mask [image]", false}}));
  EXPECT_EQ(row_subtitle("basic", "<span>![image](/media/u1.PNG)</span>", "x"), "[image]");
  // Outside a cloze card a deletion just loses its braces; in a cloze card it becomes a
  // highlighted run in square brackets.
  EXPECT_EQ(row_title("basic", "When?", "It ended in {{1913}}."), (Runs{{"It ended in 1913.", false}}));
  // The hint after the second "::" part is left out, so {{1913::year}} shows as [1913], and the
  // Markdown asterisks go as well.
  EXPECT_EQ(row_title("cloze", "**Year:** {{1913::year}}", ""), (Runs{{"Year: ", false}, {"[1913]", true}}));
  // Empty braces, and braces with a closing brace inside, are no deletion: the text comes back
  // untouched as one plain run.
  EXPECT_EQ(highlighted_template_fields("{{}} and {{a}b}}"), (Runs{{"{{}} and {{a}b}}", false}}));
}

TEST(BrowserTexts, Labels) {
  EXPECT_EQ(capitalized("multiple choice"), "Multiple Choice");
  // The rest of each word is lowered, so text in capitals does not stay that way.
  EXPECT_EQ(capitalized("RECALL"), "Recall");
  EXPECT_EQ(capitalized("cell biology"), "Cell Biology");
  // Letters outside ASCII change case too.
  EXPECT_EQ(capitalized("éCOLE normale"), "École Normale");

  EXPECT_EQ(count_text(1, false), "1 card");
  EXPECT_EQ(count_text(2, false), "2 cards");
  EXPECT_EQ(count_text(37, false), "37 cards");
  EXPECT_EQ(count_text(500, true), "500+ cards");

  EXPECT_EQ(sort_label("created_at"), "Date added");
  EXPECT_EQ(sort_label("ease_factor"), "Ease");
  // A key without a label is shown as it stands rather than left blank.
  EXPECT_EQ(sort_label("weird"), "weird");
  EXPECT_EQ(sort_accessibility_value("due_date", false), "Due date, ascending");
  EXPECT_EQ(sort_accessibility_value("weird", true), "weird, descending");
  EXPECT_EQ(filter_accessibility_value(0), "none active");
  EXPECT_EQ(filter_accessibility_value(2), "2 active");

  EXPECT_EQ(delete_dialog_title(3), "Delete 3 selected cards?");
  EXPECT_EQ(delete_dialog_confirm(1), "Delete 1 cards");
  EXPECT_EQ(suspend_dialog_title(1), "Suspend 1 selected cards?");

  EXPECT_EQ(tag_sheet_subtitle(1), "Tag 1 selected card");
  // Only exactly one card takes the singular; zero reads as a plural.
  EXPECT_EQ(tag_sheet_subtitle(0), "Tag 0 selected cards");
  EXPECT_EQ(tag_sheet_subtitle(2), "Tag 2 selected cards");
  EXPECT_EQ(tag_row_status(false, 3), "");
  EXPECT_EQ(tag_row_status(true, 1), "applied");
  // With one card selected, a tag found on the selection is surely on all of it. With more, the
  // status claims only "on some", and the accessibility text then offers to add the tag to the
  // rest.
  EXPECT_EQ(tag_row_status(true, 2), "on some");
  EXPECT_EQ(tag_row_accessibility("Verbs", true, 3), "Tag Verbs, on some selected cards. Add to the rest");
  EXPECT_EQ(tag_row_accessibility("Verbs", true, 1), "Tag Verbs, already applied");
  EXPECT_EQ(tag_row_accessibility("Verbs", false, 1), "Add tag Verbs");

  EXPECT_EQ(move_sheet_subtitle(1), "Move 1 selected card to");
  EXPECT_EQ(move_sheet_subtitle(0), "Move 0 selected cards to");

  EXPECT_EQ(handoff_chip_text(1), "Only this card");
  EXPECT_EQ(handoff_chip_text(3), "Only these 3 cards");
}

TEST(BrowserTexts, TopicQueryIgnoresCaseAndSurroundingSpaces) {
  const Ids topics = {"Biology", "chemistry", "microbiology", "STRASSE"};
  // The trimmed query may match anywhere in a topic, and the result keeps the order of the list.
  EXPECT_EQ(filter_topics(topics, " bio "), (Ids{"Biology", "microbiology"}));
  // Spaces and tabs alone trim to an empty query, which lists every topic.
  EXPECT_EQ(filter_topics(topics, "  \t"), topics);
  // Needs full case folding, which turns ß into ss. Lowering both texts would compare "straße"
  // with "strasse" and find nothing.
  EXPECT_EQ(filter_topics(topics, "straße"), (Ids{"STRASSE"}));
  EXPECT_EQ(filter_topics(topics, "bio\n"), Ids{});  // line breaks are not trimmed
}

// The block is written out by hand here, so a change to the stored format fails these tests even
// if joining and splitting still agree with each other.
constexpr char kBlockHead[] = "<!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\n";  // 53 bytes
constexpr char kBlockTail[] = "\n</style>\n<!--TRAVIK-CSS-END-->\n";                      // 32 bytes

TEST(CardCssBlock, JoinAndSplitRoundTrip) {
  EXPECT_EQ(std::string(kBlockHead).size(), 53u);
  EXPECT_EQ(std::string(kBlockTail).size(), 32u);
  // Without CSS no block is written, and the body is stored unchanged.
  EXPECT_EQ(ui::embed_card_css("", "<p>Q</p>"), "<p>Q</p>");
  const std::string joined = ui::embed_card_css(".q { color: red; }", "<p>Q</p>");
  EXPECT_EQ(joined, std::string(kBlockHead) + ".q { color: red; }" + kBlockTail + "<p>Q</p>");
  EXPECT_EQ(ui::extract_card_css(joined), (ui::CardCssSplit{".q { color: red; }", "<p>Q</p>"}));

  struct Case {
    const char* name;
    std::string front;
    ui::CardCssSplit split;
  };
  // Exactly one LF after the end marker belongs to the block: a body that begins with its own LF
  // keeps it, and a CRLF stays whole. CSS made of blanks splits to none, but its block is still
  // removed from the body. Without an end marker the entire text is body.
  const std::vector<Case> cases = {
      {"empty", "", {"", ""}},
      {"no block", "<p>Q</p>", {"", "<p>Q</p>"}},
      {"two spaces of CSS split to none", std::string(kBlockHead) + "  " + kBlockTail + "B", {"", "B"}},
      {"white space before the block is dropped",
       "  \n" + std::string(kBlockHead) + "a{}" + kBlockTail + "B",
       {"a{}", "B"}},
      {"CRLF after the end marker is kept",
       std::string(kBlockHead) + "a{}\n</style>\n<!--TRAVIK-CSS-END-->\r\nB",
       {"a{}", "\r\nB"}},
      {"a start without an end is no block",
       std::string(kBlockHead) + "a{} B",
       {"", std::string(kBlockHead) + "a{} B"}},
      {"a body starting with LF keeps it", ui::embed_card_css("a{}", "\nB"), {"a{}", "\nB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::extract_card_css(c.front), c.split);
  }
  EXPECT_EQ(ui::embed_card_css("", "B"), "B");
}

TEST(CardCssBlock, CssCannotCloseItsStyleElementOrEndTheBlock) {
  // The CSS holds the closing style tag and the block's end marker inside a string, either of
  // which would end the block early if it were stored as typed.
  const std::string css = "a::after { content: \"</style><script>x()</script><!--TRAVIK-CSS-END-->\"; }";
  const std::string joined = ui::embed_card_css(css, "<p>Body</p>");
  // The first and the last occurrence are at the same place, so there is no second closing tag.
  EXPECT_EQ(joined.find("</style>"), joined.rfind("</style>"));  // only the block's own
  EXPECT_EQ(joined.find("</script>"), std::string::npos);
  const ui::CardCssSplit split = ui::extract_card_css(joined);
  EXPECT_EQ(split.body, "<p>Body</p>");
  EXPECT_EQ(split.css, css);  // the escapes are undone on reading
}

TEST(EditorBuffers, OpeningAnotherCardKeepsUnsavedEdits) {
  EditorBuffers buffers;
  // The CSS is part of the stored front; opening the card splits it off, so body and CSS can be
  // edited as separate fields.
  const std::string stored_a = ui::embed_card_css("b{}", "Front A");
  buffers.open("A", stored_a, "Back A");
  ASSERT_NE(buffers.current(), nullptr);
  EXPECT_EQ(*buffers.current(), (CardFaces{"Front A", "Back A", "b{}"}));
  EXPECT_FALSE(buffers.current_dirty());

  buffers.edit(FaceField::Back, "Back A, edited");
  EXPECT_TRUE(buffers.current_dirty());
  // Opening B leaves A's edited faces in its own buffer, and the dirty state asked for next is
  // B's.
  buffers.open("B", "Front B", "Back B");
  EXPECT_EQ(buffers.current()->front_body, "Front B");
  EXPECT_FALSE(buffers.current_dirty());
  // Lists the cards with unsaved edits apart from the open one, so A disappears from it once A is
  // open again.
  EXPECT_EQ(buffers.other_unsaved(), Ids{"A"});

  // The stored back is passed in again, but a card with unsaved edits keeps its buffer; taking the
  // stored text here would lose them.
  buffers.open("A", stored_a, "Back A");
  EXPECT_EQ(buffers.current()->back, "Back A, edited");
  EXPECT_TRUE(buffers.current_dirty());
  EXPECT_TRUE(buffers.other_unsaved().empty());
}

TEST(EditorBuffers, CleanOnlyOnceTheSentContentWasStored) {
  EditorBuffers buffers;
  buffers.open("A", "Front", "Back");
  buffers.edit(FaceField::Css, ".x{}");
  buffers.edit(FaceField::FrontBody, "Front 2");
  // The request joins CSS and body back into one front, and its sent part records the faces as
  // they were at this moment, for save_succeeded to compare with.
  const auto request = buffers.save_request();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->card_id, "A");
  EXPECT_EQ(request->front, ui::embed_card_css(".x{}", "Front 2"));
  EXPECT_EQ(request->back, "Back");
  EXPECT_TRUE(buffers.current_dirty());  // asking to save marks nothing

  buffers.edit(FaceField::Back, "typed while saving");
  // What was sent becomes the stored content, not what the buffer holds by now, so typing done
  // during the save is not mistaken for saved.
  buffers.save_succeeded("A", request->sent);
  EXPECT_TRUE(buffers.current_dirty());  // the later typing is still unsaved
  // Dirty is a comparison with the stored content, not a mark set by typing: putting the back to
  // the value that was sent makes the card clean again.
  buffers.edit(FaceField::Back, "Back");
  EXPECT_FALSE(buffers.current_dirty());

  // A clean card reads what is stored now; a closed editor has nothing to save.
  buffers.open("A", "Changed elsewhere", "Back");
  EXPECT_EQ(buffers.current()->front_body, "Changed elsewhere");
  // The new front has no CSS block, so the CSS saved earlier must not linger in the buffer.
  EXPECT_EQ(buffers.current()->css, "");
  buffers.close();
  EXPECT_EQ(buffers.save_request(), std::nullopt);
  EXPECT_EQ(buffers.current(), nullptr);
}

}  // namespace
}  // namespace travik::features::browser
