// Planning and drafting with scripted model clients: which concepts are
// drafted and how, the diagram budget, where a diagram goes and how its
// file is named.
#include "core/ai/card_drafting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>

#include "tests/support/temp_dir.h"

namespace travik::ai {
namespace {

using nlohmann::json;

// Answers chat_json from a script, in order, and records every request.
class ScriptedModel : public LlmProvider {
 public:
  // Replies queue up behind those not yet used, so a test can script several calls, or several
  // runs, in advance.
  void answer(std::string text) { replies_.push_back(std::move(text)); }
  // An empty entry takes its turn in the same queue, which lets a failure fall between two good
  // replies.
  void fail_next() { replies_.push_back(std::nullopt); }

  Result<ChatResponse> chat(const ProviderConfig&, std::span<const LlmMessage>) const override {
    return fail(TravikError::ai_provider("chat not scripted"));
  }
  Result<ChatResponse> chat_json(const ProviderConfig& config, std::span<const LlmMessage> messages) const override {
    // The call is recorded before its reply is looked up, so failed calls count in the tests' call
    // totals too.
    calls_.push_back({config, {messages.begin(), messages.end()}});
    // Running out of replies is an ordinary provider error, so one call too many shows up as a
    // failed outcome.
    if (replies_.empty()) return fail(TravikError::ai_provider("no scripted reply"));
    auto reply = replies_.front();
    replies_.pop_front();
    if (!reply) return fail(TravikError::ai_provider("Gateway error 400 Bad Request: nope"));
    return ChatResponse{*reply, config.model, "stop", 0};
  }
  Result<ChatStream> chat_stream(const ProviderConfig&, std::span<const LlmMessage>) const override {
    return fail(TravikError::ai_provider("stream not scripted"));
  }
  Result<bool> health_check(const ProviderConfig&) const override { return true; }
  Result<std::vector<std::string>> list_models(const ProviderConfig&) const override { return {}; }

  struct Call {
    ProviderConfig config;
    std::vector<LlmMessage> messages;
  };
  // The provider interface is const, so the record and the queue must be mutable to change during
  // a call.
  mutable std::vector<Call> calls_;
  mutable std::deque<std::optional<std::string>> replies_;
};

// Stands in for the image model. The prompt is stored before the failure switch is checked, so
// prompts_ counts attempts, not successes. The image data carries that count: the first prompt
// yields IMG1, and clearing prompts_ starts the numbering again.
class ScriptedImages : public ImageProvider {
 public:
  Result<GeneratedImage> generate_image(const std::string& prompt) const override {
    prompts_.push_back(prompt);
    if (fail_all_) return fail(TravikError::ai_provider("image model down"));
    return GeneratedImage{"IMG" + std::to_string(prompts_.size()), mime_, 1};
  }
  std::string mime_ = "image/png";
  bool fail_all_ = false;
  mutable std::vector<std::string> prompts_;
};

// An empty placement leaves the key out of the plan altogether, which is how the tests express a
// planner that gave none.
json unit(std::string concept_name, std::string type, bool image = false, std::string placement = "") {
  json u = {{"concept", concept_name}, {"card_type", type}, {"needs_image", image}, {"gen_guidance", "Test it."}};
  if (!placement.empty()) u["image_placement"] = placement;
  return u;
}

std::string plan_of(const std::vector<json>& units) { return json{{"units", units}}.dump(); }

// With copies above one, the reply holds that many identical cards, for testing answers that bring
// more than was asked.
std::string card_reply(const std::string& front, const std::string& back = "B", int copies = 1) {
  json cards = json::array();
  for (int i = 0; i < copies; ++i) cards.push_back({{"front", front}, {"back", back}, {"card_type", "basic"}});
  return json{{"cards", cards}}.dump();
}

class CardDraftingTest : public ::testing::Test {
 protected:
  // Plans and drafts once with the fixture's scripted clients. The clients outlive the call, so
  // unused replies and recorded calls carry over when a test runs this more than once.
  Result<std::vector<DraftOutcome>> run(std::string_view source = "Mitochondria make ATP. [Visual: fig1.png]",
                                        std::string_view deck = "Biology") {
    DraftingRun r;
    r.source_text = source;
    r.deck_context = deck;
    r.settings.model = "planner-model";
    r.call.provider = "gateway";
    r.call.base_url = "https://gateway.invalid";
    r.call.api_key = "jwt";
    // Differs from both temperatures the tests expect, 0.3 for planning and 0.7 for drafting, so a
    // value passed straight through would be noticed.
    r.call.temperature = 0.0;
    r.planner = &planner_;
    r.drafting_model = "drafter-model";
    r.drafter = &drafter_;
    // The fixture creates neither of these two levels, so saving a diagram has to create both.
    r.media_dir = dir_.path() / "media" / "nested";
    r.images = &images_;
    return plan_and_draft(r);
  }
  // Message 0 holds the instructions and message 1 the concept text. A call that was not made
  // throws here instead of reading past the end.
  std::string user_text(std::size_t call) const { return drafter_.calls_.at(call).messages.at(1).content; }

  travik::testing::TempDir dir_;
  ScriptedModel planner_;
  ScriptedModel drafter_;
  ScriptedImages images_;
};

TEST_F(CardDraftingTest, PlanningFailuresFailTheRunWithTheirReason) {
  planner_.fail_next();
  auto failed = run();
  ASSERT_FALSE(failed.has_value());
  // Searching backwards from position 0 can match just at the start, so this checks a prefix; the
  // rest of the message is the provider's own.
  EXPECT_EQ(failed.error().message().rfind("planner call failed: ", 0), 0u) << failed.error().message();

  planner_.answer("I could not plan this.");
  auto unusable = run();
  ASSERT_FALSE(unusable.has_value());
  EXPECT_EQ(unusable.error().message(), std::string("planner produced no usable plan: ") + kNoUsablePlan);
  // Covers both runs above: without a plan the drafting model is not asked.
  EXPECT_TRUE(drafter_.calls_.empty());
}

TEST_F(CardDraftingTest, EachConceptIsDraftedOnceWithItsOwnTypeAndFailuresStayLocal) {
  // "Cloze " has a capital and a trailing space and must still be drafted as cloze. The occlusion
  // unit gets no reply below because it makes no call, so the second scripted reply goes to the
  // third concept, the third to "Broken" and the fourth to "Unreadable".
  planner_.answer(plan_of({unit("Definition of ATP", "basic"), unit("Parts", "occlusion", true),
                           unit("Powerhouse", "Cloze "), unit("Broken", "mcq"), unit("Unreadable", "basic")}));
  drafter_.answer(card_reply("What is ATP?", "Energy", 3));
  drafter_.answer(card_reply("The {{c1::mitochondrion}} makes ATP", ""));
  drafter_.fail_next();
  drafter_.answer("no cards here");
  auto outcomes = run();
  ASSERT_TRUE(outcomes.has_value()) << outcomes.error().message();
  ASSERT_EQ(outcomes->size(), 5u);
  // Three cards in the answer: only the first is kept.
  ASSERT_TRUE((*outcomes)[0].card.has_value());
  EXPECT_EQ((*outcomes)[0].card->front, "What is ATP?");
  EXPECT_EQ((*outcomes)[1].failure, kOcclusionNotDrafted);
  ASSERT_TRUE((*outcomes)[2].card.has_value());
  EXPECT_EQ((*outcomes)[3].failure.rfind("card generation call failed: ", 0), 0u) << (*outcomes)[3].failure;
  EXPECT_EQ((*outcomes)[4].failure, kNoParseableCard);

  // The occlusion concept asked no model.
  ASSERT_EQ(drafter_.calls_.size(), 4u);
  // Call 1 belongs to "Powerhouse", the third concept, since the occlusion concept before it was
  // skipped.
  EXPECT_NE(drafter_.calls_[1].messages[0].content.find("Generate EXACTLY ONE cloze card for this single concept."),
            std::string::npos);
  // Call 2 is for "Broken", planned as mcq: a type other than cloze is asked for as a basic card
  // here.
  EXPECT_NE(drafter_.calls_[2].messages[0].content.find("Generate EXACTLY ONE basic card for this single concept."),
            std::string::npos);
  EXPECT_EQ(drafter_.calls_[0].config.model, "drafter-model");
  EXPECT_DOUBLE_EQ(drafter_.calls_[0].config.temperature, 0.7);
  EXPECT_FALSE(drafter_.calls_[0].config.max_tokens.has_value());
  EXPECT_EQ(planner_.calls_[0].config.model, "planner-model");
  EXPECT_DOUBLE_EQ(planner_.calls_[0].config.temperature, 0.3);
  EXPECT_EQ(planner_.calls_[0].config.max_tokens, 16384u);
}

TEST_F(CardDraftingTest, TheConceptTextCarriesThemeDeckAndOnlyTheVisualsTheSourceHolds) {
  json u = unit("Structure of the mitochondrion", "basic");
  u["theme_hint"] = " cell biology ";
  // The source given to the run below has a marker for fig1.png alone, so fig2.png must not reach
  // the drafting model.
  u["visuals"] = {"fig1.png", "fig2.png"};
  planner_.answer(plan_of({u}));
  drafter_.answer(card_reply("Q"));
  ASSERT_TRUE(run("Text [Visual: fig1.png] more", "  Biology  ").has_value());
  const std::string text = user_text(0);
  // The theme and the deck name arrive with their outer spaces removed, and the lines must come in
  // exactly this order.
  EXPECT_NE(text.find("Concept to test: Structure of the mitochondrion\nCard type: basic\nTheme: cell biology\n"
                      "Deck context: Biology\nEmbedded source images available for this card (see the Visual "
                      "render directive): [Visual: fig1.png]\nGuidance: Test it."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("fig2.png"), std::string::npos);
}

TEST_F(CardDraftingTest, APlanOfSeventyFiveUnitsDraftsTheFirstSixty) {
  std::vector<json> units;
  for (int i = 1; i <= 75; ++i) units.push_back(unit("Concept " + std::to_string(i), "basic"));
  planner_.answer(plan_of(units));
  // Replies are scripted for all 75 units, so stopping at 60 comes from the limit and not from an
  // empty queue.
  for (int i = 1; i <= 75; ++i) drafter_.answer(card_reply("Q" + std::to_string(i)));
  auto outcomes = run();
  ASSERT_TRUE(outcomes.has_value());
  ASSERT_EQ(outcomes->size(), 60u);
  EXPECT_EQ(outcomes->back().card->front, "Q60");
  // Call 59 is the sixtieth and carries concept 60, which shows that the calls follow the plan's
  // order.
  EXPECT_NE(user_text(59).find("Concept to test: Concept 60\n"), std::string::npos);
}

TEST_F(CardDraftingTest, OnlyTenDiagramsAreAttemptedEvenWhenSomeFail) {
  std::vector<json> units;
  for (int i = 1; i <= 12; ++i) units.push_back(unit("Concept " + std::to_string(i), "basic", true));
  planner_.answer(plan_of(units));
  for (int i = 1; i <= 12; ++i) drafter_.answer(card_reply("Q" + std::to_string(i)));
  images_.fail_all_ = true;
  auto outcomes = run();
  ASSERT_TRUE(outcomes.has_value());
  // Twelve units want a diagram and each attempt fails, yet failures use up the budget: the last
  // two units are not tried.
  EXPECT_EQ(images_.prompts_.size(), 10u);
  // A missing diagram does not cost the card. Its text stays as drafted, and the reason is kept in
  // image_problem, also for the two units past the budget.
  for (const auto& outcome : *outcomes) {
    ASSERT_TRUE(outcome.card.has_value());
    EXPECT_EQ(outcome.card->back, "B");
    EXPECT_FALSE(outcome.image_problem.empty());
  }
}

TEST_F(CardDraftingTest, ADiagramIsSavedUnderItsRealExtensionAndServedFromTheMediaFolder) {
  struct Case {
    const char* mime;
    const char* placement;
    const char* extension;
    bool on_back;
  };
  // The placement is matched without regard to case, so "Front" works; an unknown word such as
  // "left" and a missing placement both put the diagram on the back.
  const Case cases[] = {{"image/jpeg", "back", "jpg", true},
                        {"image/webp", "Front", "webp", false},
                        {"image/png", "left", "png", true},
                        {"image/png", "", "png", true}};
  // With no umask to take rights away, the folder's own mode shows.
  const mode_t saved_umask = ::umask(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mime + std::string(" ") + c.placement);
    images_.mime_ = c.mime;
    // Restarts the image numbering, so the file saved in each round must hold IMG1.
    images_.prompts_.clear();
    planner_.answer(plan_of({unit("Cell", "basic", true, c.placement)}));
    drafter_.answer(card_reply("Q", "A"));
    auto outcomes = run();
    ASSERT_TRUE(outcomes.has_value());
    const GeneratedCard& card = *outcomes->at(0).card;
    const std::string& side = c.on_back ? card.back : card.front;
    std::smatch match;
    // The element goes on a new line at the end of the side. The name is 32 hex digits plus the
    // extension for the MIME type, and the address is /media/ plus that name, whatever the folder
    // is called on disk.
    const std::regex element(std::string("\n<img src=\"/media/([0-9a-f]{32}\\.") + c.extension + ")\">$");
    ASSERT_TRUE(std::regex_search(side, match, element)) << side;
    // The side without the diagram must stay exactly as the model wrote it.
    EXPECT_EQ(c.on_back ? card.front : card.back, c.on_back ? "Q" : "A");
    // The name captured from the card is looked up on disk, which ties the address in the text to
    // the saved file.
    const auto file = dir_.path() / "media" / "nested" / match[1].str();
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "IMG1");
  }
  ::umask(saved_umask);
  // Neither the folder nor its new parent may be written by others.
  for (const auto& folder : {dir_.path() / "media", dir_.path() / "media" / "nested"}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IWOTH, 0u) << folder;
  }
}

TEST_F(CardDraftingTest, AnImageOfAnUnknownTypeIsNotSaved) {
  images_.mime_ = "text/html";
  planner_.answer(plan_of({unit("Cell", "basic", true)}));
  drafter_.answer(card_reply("Q", "A"));
  auto outcomes = run();
  ASSERT_TRUE(outcomes.has_value());
  // The type has no known extension, so the card is kept with its text unchanged.
  EXPECT_EQ(outcomes->at(0).card->back, "A");
  // Passes when the folder was not created as well as when it is empty; what counts is that no
  // file was left behind.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "media" / "nested") &&
               !std::filesystem::is_empty(dir_.path() / "media" / "nested"));
}

}  // namespace
}  // namespace travik::ai
