// The embedded migration list. Each step's SQL runs as one batch inside its
// own transaction; a step, once released, is never edited (its checksum is
// recorded in every database it touched).
#include "core/store/migration.h"

namespace travik::store {

namespace {

constexpr std::string_view kInitialSchema = R"sql(
CREATE TABLE IF NOT EXISTS decks (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL DEFAULT 'local',
    name TEXT NOT NULL,
    description TEXT DEFAULT '',
    share_code TEXT UNIQUE,
    parent_id TEXT REFERENCES decks(id) ON DELETE CASCADE,
    created_at TEXT DEFAULT (datetime('now')),
    updated_at TEXT DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS note_types (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL DEFAULT 'local',
    name TEXT NOT NULL,
    fields TEXT NOT NULL,
    card_templates TEXT NOT NULL,
    css TEXT DEFAULT '',
    created_at TEXT DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS notes (
    id TEXT PRIMARY KEY,
    note_type_id TEXT NOT NULL REFERENCES note_types(id),
    deck_id TEXT NOT NULL REFERENCES decks(id) ON DELETE CASCADE,
    field_values TEXT NOT NULL,
    created_at TEXT DEFAULT (datetime('now')),
    updated_at TEXT DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS cards (
    id TEXT PRIMARY KEY,
    deck_id TEXT NOT NULL REFERENCES decks(id) ON DELETE CASCADE,
    front_content TEXT NOT NULL,
    back_content TEXT NOT NULL,
    card_type TEXT DEFAULT 'basic',
    ease_factor REAL DEFAULT 2.5,
    interval INTEGER DEFAULT 0,
    repetitions INTEGER DEFAULT 0,
    due_date TEXT DEFAULT (date('now')),
    note_id TEXT REFERENCES notes(id) ON DELETE CASCADE,
    template_index INTEGER DEFAULT 0,
    card_state TEXT DEFAULT 'new',
    learning_step INTEGER DEFAULT 0,
    due_timestamp TEXT,
    stability REAL DEFAULT 0.0,
    difficulty REAL DEFAULT 0.0,
    last_review TEXT,
    lapses INTEGER DEFAULT 0,
    suspended INTEGER DEFAULT 0,
    is_leech INTEGER DEFAULT 0,
    flag INTEGER DEFAULT 0,
    buried INTEGER DEFAULT 0,
    bookmarked INTEGER DEFAULT 0,
    created_at TEXT DEFAULT (datetime('now')),
    updated_at TEXT DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS reviews (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL REFERENCES cards(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL DEFAULT 'local',
    rating TEXT NOT NULL,
    ease_factor_before REAL,
    ease_factor_after REAL,
    interval_before INTEGER,
    interval_after INTEGER,
    duration_ms INTEGER DEFAULT 0,
    reviewed_at TEXT DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS tags (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL DEFAULT 'local',
    name TEXT NOT NULL,
    color TEXT DEFAULT NULL,
    UNIQUE(user_id, name)
);

CREATE TABLE IF NOT EXISTS note_tags (
    note_id TEXT NOT NULL REFERENCES notes(id) ON DELETE CASCADE,
    tag_id TEXT NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
    PRIMARY KEY (note_id, tag_id)
);

CREATE TABLE IF NOT EXISTS user_stats (
    user_id TEXT PRIMARY KEY DEFAULT 'local',
    streak INTEGER DEFAULT 0,
    gems INTEGER DEFAULT 0,
    last_review_date TEXT,
    longest_streak INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS user_items (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL DEFAULT 'local',
    item_name TEXT NOT NULL,
    quantity INTEGER DEFAULT 1,
    equipped INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS plugins (
    id TEXT PRIMARY KEY,
    enabled INTEGER DEFAULT 1,
    settings TEXT DEFAULT '{}',
    source TEXT DEFAULT 'manual',
    installed_at TEXT DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS user_preferences (
    user_id TEXT PRIMARY KEY DEFAULT 'local',
    new_cards_per_day INTEGER DEFAULT 20,
    max_reviews_per_day INTEGER DEFAULT 200,
    learning_steps TEXT DEFAULT '[1, 10]',
    relearning_steps TEXT DEFAULT '[10]',
    graduating_interval INTEGER DEFAULT 1,
    easy_interval INTEGER DEFAULT 4,
    srs_algorithm TEXT DEFAULT 'sm2',
    desired_retention REAL DEFAULT 0.9,
    fsrs_parameters TEXT DEFAULT '[0.4,0.6,2.4,5.8,4.93,0.94,0.86,0.01,1.49,0.14,0.94,2.18,0.05,0.34,1.26,0.29,2.61,0.0,0.0]',
    max_interval INTEGER DEFAULT 36500,
    min_interval INTEGER DEFAULT 1,
    lapse_interval_multiplier REAL DEFAULT 0.0,
    leech_threshold INTEGER DEFAULT 8,
    max_answer_seconds INTEGER DEFAULT 60,
    show_timer INTEGER DEFAULT 0,
    speed_focus_enabled INTEGER DEFAULT 0,
    speed_focus_seconds INTEGER DEFAULT 15,
    speed_focus_action TEXT DEFAULT 'reveal',
    tts_enabled INTEGER DEFAULT 0,
    tts_auto_play INTEGER DEFAULT 0,
    tts_voice TEXT DEFAULT '',
    tts_rate REAL DEFAULT 1.0,
    load_balance_enabled INTEGER DEFAULT 0,
    life_drain_enabled INTEGER DEFAULT 0,
    life_drain_rate REAL DEFAULT 2.0,
    life_drain_regen INTEGER DEFAULT 10,
    pomodoro_enabled INTEGER DEFAULT 0,
    pomodoro_work_minutes INTEGER DEFAULT 25,
    pomodoro_break_minutes INTEGER DEFAULT 5,
    pomodoro_long_break_minutes INTEGER DEFAULT 15,
    pomodoro_long_break_interval INTEGER DEFAULT 4,
    type_answer_enabled INTEGER DEFAULT 0,
    type_answer_ignore_case INTEGER DEFAULT 1,
    type_answer_ignore_punctuation INTEGER DEFAULT 1
);

CREATE INDEX IF NOT EXISTS idx_decks_user ON decks(user_id);
CREATE INDEX IF NOT EXISTS idx_decks_parent ON decks(parent_id);
CREATE INDEX IF NOT EXISTS idx_notes_deck ON notes(deck_id);
CREATE INDEX IF NOT EXISTS idx_cards_deck ON cards(deck_id);
CREATE INDEX IF NOT EXISTS idx_cards_due ON cards(due_date);
CREATE INDEX IF NOT EXISTS idx_cards_note ON cards(note_id);
CREATE INDEX IF NOT EXISTS idx_cards_state ON cards(card_state);
CREATE INDEX IF NOT EXISTS idx_cards_review_queue ON cards(deck_id, card_state, suspended, buried);
CREATE INDEX IF NOT EXISTS idx_reviews_card ON reviews(card_id);
CREATE INDEX IF NOT EXISTS idx_reviews_user ON reviews(user_id);
CREATE INDEX IF NOT EXISTS idx_reviews_date ON reviews(reviewed_at);
CREATE INDEX IF NOT EXISTS idx_reviews_user_date ON reviews(user_id, reviewed_at);
CREATE INDEX IF NOT EXISTS idx_note_tags_note ON note_tags(note_id);
CREATE INDEX IF NOT EXISTS idx_note_tags_tag ON note_tags(tag_id);
CREATE INDEX IF NOT EXISTS idx_user_items_user ON user_items(user_id);
)sql";

constexpr std::string_view kGamificationExtensions = R"sql(
ALTER TABLE user_stats ADD COLUMN double_gems_expires_at TEXT;
)sql";

constexpr std::string_view kAiTables = R"sql(
CREATE TABLE IF NOT EXISTS ai_documents (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    filename TEXT NOT NULL,
    file_type TEXT NOT NULL,
    file_size INTEGER NOT NULL,
    chunk_count INTEGER DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS ai_chunks (
    id TEXT PRIMARY KEY,
    document_id TEXT NOT NULL REFERENCES ai_documents(id) ON DELETE CASCADE,
    chunk_index INTEGER NOT NULL,
    content TEXT NOT NULL,
    token_count INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS ai_pending_cards (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    deck_id TEXT NOT NULL REFERENCES decks(id),
    document_id TEXT REFERENCES ai_documents(id),
    front_content TEXT NOT NULL,
    back_content TEXT NOT NULL DEFAULT '',
    card_type TEXT NOT NULL DEFAULT 'basic',
    selected INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS ai_chats (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    title TEXT NOT NULL DEFAULT 'New Chat',
    context_type TEXT,
    context_id TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS ai_messages (
    id TEXT PRIMARY KEY,
    chat_id TEXT NOT NULL REFERENCES ai_chats(id) ON DELETE CASCADE,
    role TEXT NOT NULL,
    content TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX IF NOT EXISTS idx_ai_chunks_doc ON ai_chunks(document_id);
CREATE INDEX IF NOT EXISTS idx_ai_pending_deck ON ai_pending_cards(deck_id);
CREATE INDEX IF NOT EXISTS idx_ai_messages_chat ON ai_messages(chat_id);
)sql";

constexpr std::string_view kPluginManifest = R"sql(
ALTER TABLE plugins ADD COLUMN name TEXT NOT NULL DEFAULT '';
ALTER TABLE plugins ADD COLUMN version TEXT NOT NULL DEFAULT '0.0.0';
ALTER TABLE plugins ADD COLUMN author TEXT NOT NULL DEFAULT '';
ALTER TABLE plugins ADD COLUMN description TEXT NOT NULL DEFAULT '';
ALTER TABLE plugins ADD COLUMN settings_schema TEXT NOT NULL DEFAULT '{}';
)sql";

constexpr std::string_view kStreakAlertDismissed = R"sql(
ALTER TABLE user_stats ADD COLUMN streak_alert_dismissed_at TEXT;
)sql";

constexpr std::string_view kAddOnDataAndRawFlds = R"sql(
ALTER TABLE notes ADD COLUMN raw_flds TEXT NOT NULL DEFAULT '';
ALTER TABLE note_types ADD COLUMN add_on_data BLOB;
CREATE INDEX IF NOT EXISTS idx_notes_raw_flds_nonempty ON notes(id) WHERE length(raw_flds) > 0;
)sql";

constexpr std::string_view kAiCostEconomics = R"sql(
CREATE TABLE IF NOT EXISTS ai_cache (
    hash TEXT PRIMARY KEY,
    model TEXT NOT NULL,
    response TEXT NOT NULL,
    finish_reason TEXT,
    input_tokens INTEGER NOT NULL,
    output_tokens INTEGER NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    last_hit_at TEXT NOT NULL DEFAULT (datetime('now')),
    hit_count INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS ai_cost_events (
    id TEXT PRIMARY KEY,
    install_id TEXT NOT NULL,
    occurred_at TEXT NOT NULL DEFAULT (datetime('now')),
    provider TEXT NOT NULL,
    model TEXT NOT NULL,
    route TEXT NOT NULL,
    input_tokens INTEGER NOT NULL,
    output_tokens INTEGER NOT NULL,
    est_usd_cents INTEGER NOT NULL,
    cache_hit INTEGER NOT NULL DEFAULT 0,
    flushed INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX IF NOT EXISTS idx_ai_cache_lru ON ai_cache(last_hit_at);
CREATE INDEX IF NOT EXISTS idx_cost_events_pending ON ai_cost_events(flushed) WHERE flushed = 0;
CREATE INDEX IF NOT EXISTS idx_cost_events_install ON ai_cost_events(install_id, occurred_at DESC);
)sql";

constexpr std::string_view kEncryptionMigrationState = R"sql(
CREATE TABLE IF NOT EXISTS encryption_migration_state (
    user_id TEXT PRIMARY KEY,
    status TEXT NOT NULL,
    started_at INTEGER,
    encrypted_at INTEGER,
    uploaded_at INTEGER,
    nulled_at INTEGER,
    media_migrated_at INTEGER,
    completed_at INTEGER,
    error_message TEXT
);
)sql";

constexpr std::string_view kCardCss = R"sql(
ALTER TABLE cards ADD COLUMN card_css TEXT;
)sql";

constexpr std::string_view kMascotPersonalization = R"sql(
ALTER TABLE user_preferences ADD COLUMN display_name TEXT NOT NULL DEFAULT '';
)sql";

constexpr std::string_view kPluginMarketplace = R"sql(
ALTER TABLE plugins ADD COLUMN wasm_path TEXT NOT NULL DEFAULT '';
ALTER TABLE plugins ADD COLUMN content_sha256 TEXT NOT NULL DEFAULT '';
ALTER TABLE plugins ADD COLUMN signature_b64 TEXT NOT NULL DEFAULT '';
ALTER TABLE plugins ADD COLUMN signature_status TEXT NOT NULL DEFAULT 'unsigned';
ALTER TABLE plugins ADD COLUMN capabilities TEXT NOT NULL DEFAULT '[]';
ALTER TABLE plugins ADD COLUMN abi_min INTEGER NOT NULL DEFAULT 0;
ALTER TABLE plugins ADD COLUMN abi_max INTEGER NOT NULL DEFAULT 0;
ALTER TABLE plugins ADD COLUMN config_version INTEGER NOT NULL DEFAULT 0;
ALTER TABLE plugins ADD COLUMN listing_version TEXT NOT NULL DEFAULT '';
)sql";

// A row is dirty while updated_at IS NOT last_pushed_at. Content edits stamp
// updated_at through the bump triggers unless the writer set it itself (a
// pulled row carries the remote stamp into both columns and stays clean).
// The first cards trigger does not watch card_type and deck_id; version 25
// replaces it.
constexpr std::string_view kSyncTracking = R"sql(
ALTER TABLE decks ADD COLUMN last_pushed_at TEXT;
ALTER TABLE cards ADD COLUMN last_pushed_at TEXT;

CREATE INDEX IF NOT EXISTS idx_decks_updated ON decks(updated_at);
CREATE INDEX IF NOT EXISTS idx_cards_updated ON cards(updated_at);

CREATE TRIGGER IF NOT EXISTS decks_bump_updated_at
AFTER UPDATE ON decks
FOR EACH ROW
WHEN NEW.updated_at IS OLD.updated_at
 AND (NEW.name IS NOT OLD.name
      OR NEW.description IS NOT OLD.description
      OR NEW.parent_id IS NOT OLD.parent_id)
BEGIN
    UPDATE decks SET updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS cards_bump_updated_at
AFTER UPDATE ON cards
FOR EACH ROW
WHEN NEW.updated_at IS OLD.updated_at
 AND (NEW.front_content IS NOT OLD.front_content
      OR NEW.back_content IS NOT OLD.back_content
      OR NEW.card_state IS NOT OLD.card_state
      OR NEW.due_date IS NOT OLD.due_date
      OR NEW.stability IS NOT OLD.stability
      OR NEW.difficulty IS NOT OLD.difficulty
      OR NEW.interval IS NOT OLD.interval
      OR NEW.lapses IS NOT OLD.lapses
      OR NEW.suspended IS NOT OLD.suspended
      OR NEW.buried IS NOT OLD.buried)
BEGIN
    UPDATE cards SET updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = NEW.id;
END;

CREATE TABLE IF NOT EXISTS sync_tombstones (
    user_id TEXT NOT NULL,
    entity_type TEXT NOT NULL CHECK (entity_type IN ('deck', 'card')),
    entity_id TEXT NOT NULL,
    deleted_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
    pushed INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (user_id, entity_type, entity_id)
);

CREATE INDEX IF NOT EXISTS idx_sync_tombstones_pushed ON sync_tombstones(pushed);
CREATE INDEX IF NOT EXISTS idx_sync_tombstones_deleted ON sync_tombstones(deleted_at);

-- A delete, re-create, delete cycle arms the tombstone again.
CREATE TRIGGER IF NOT EXISTS decks_record_tombstone
AFTER DELETE ON decks
FOR EACH ROW
BEGIN
    INSERT INTO sync_tombstones (user_id, entity_type, entity_id, deleted_at, pushed)
    VALUES (OLD.user_id, 'deck', OLD.id, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 0)
    ON CONFLICT (user_id, entity_type, entity_id)
    DO UPDATE SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), pushed = 0;
END;

-- The owner comes from the card's deck; in a deck's cascade that row is
-- already gone and the tombstone is recorded under 'local'.
CREATE TRIGGER IF NOT EXISTS cards_record_tombstone
AFTER DELETE ON cards
FOR EACH ROW
BEGIN
    INSERT INTO sync_tombstones (user_id, entity_type, entity_id, deleted_at, pushed)
    VALUES (COALESCE((SELECT user_id FROM decks WHERE id = OLD.deck_id), 'local'),
            'card', OLD.id, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 0)
    ON CONFLICT (user_id, entity_type, entity_id)
    DO UPDATE SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), pushed = 0;
END;
)sql";

constexpr std::string_view kDashboardPerf = R"sql(
CREATE INDEX IF NOT EXISTS idx_cards_dashboard ON cards(deck_id, card_state, suspended, buried, due_date);
CREATE INDEX IF NOT EXISTS idx_decks_user_id ON decks(user_id, id);
)sql";

// The expression must match the deck page query's ORDER BY and keyset
// comparison exactly, or the planner will not use it.
constexpr std::string_view kDeckCardsPagePerf = R"sql(
CREATE INDEX IF NOT EXISTS idx_cards_deck_page ON cards(deck_id, COALESCE(created_at, ''), id);
)sql";

// Keyed on the implicit rowid of cards; the TEXT id is never the full-text key.
constexpr std::string_view kCardSearchFts = R"sql(
CREATE VIRTUAL TABLE IF NOT EXISTS cards_fts USING fts5(
    front_content,
    back_content,
    content='cards',
    content_rowid='rowid',
    tokenize='unicode61 remove_diacritics 2'
);

INSERT INTO cards_fts (rowid, front_content, back_content)
SELECT rowid, front_content, back_content FROM cards;

CREATE TRIGGER IF NOT EXISTS cards_fts_ai
AFTER INSERT ON cards
BEGIN
    INSERT INTO cards_fts (rowid, front_content, back_content)
    VALUES (new.rowid, new.front_content, new.back_content);
END;

CREATE TRIGGER IF NOT EXISTS cards_fts_ad
AFTER DELETE ON cards
BEGIN
    INSERT INTO cards_fts (cards_fts, rowid, front_content, back_content)
    VALUES ('delete', old.rowid, old.front_content, old.back_content);
END;

CREATE TRIGGER IF NOT EXISTS cards_fts_au
AFTER UPDATE ON cards
BEGIN
    INSERT INTO cards_fts (cards_fts, rowid, front_content, back_content)
    VALUES ('delete', old.rowid, old.front_content, old.back_content);
    INSERT INTO cards_fts (rowid, front_content, back_content)
    VALUES (new.rowid, new.front_content, new.back_content);
END;
)sql";

constexpr std::string_view kRemediationProposals = R"sql(
CREATE TABLE IF NOT EXISTS remediation_proposals (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    card_id TEXT NOT NULL REFERENCES cards(id) ON DELETE CASCADE,
    deck_id TEXT NOT NULL REFERENCES decks(id),
    diagnosis TEXT NOT NULL
        CHECK (diagnosis IN ('atomicity', 'interference', 'ambiguity', 'encoding')),
    trigger_reason TEXT NOT NULL
        CHECK (trigger_reason IN ('lapse_threshold', 'low_retrievability')),
    rationale TEXT NOT NULL DEFAULT '',
    proposed_cards TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'GENERATED'
        CHECK (status IN ('GENERATED', 'ACCEPTED', 'EDITED', 'REJECTED')),
    source_model TEXT NOT NULL DEFAULT '',
    origin TEXT NOT NULL DEFAULT 'lapse_remediation',
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    resolved_at TEXT,
    outcome TEXT
        CHECK (outcome IS NULL OR outcome IN ('accepted', 'edited', 'rejected'))
);

CREATE INDEX IF NOT EXISTS idx_remediation_card ON remediation_proposals(card_id);
CREATE INDEX IF NOT EXISTS idx_remediation_user_status ON remediation_proposals(user_id, status);
CREATE INDEX IF NOT EXISTS idx_remediation_outcome ON remediation_proposals(diagnosis, outcome);
)sql";

constexpr std::string_view kFadeForecast = R"sql(
ALTER TABLE decks ADD COLUMN target_date TEXT;
ALTER TABLE decks ADD COLUMN target_retention REAL;
ALTER TABLE user_preferences ADD COLUMN review_order TEXT NOT NULL DEFAULT 'fade_first';
)sql";

constexpr std::string_view kCardIndex = R"sql(
CREATE TABLE IF NOT EXISTS card_index (
    card_id TEXT PRIMARY KEY REFERENCES cards(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL,
    topic TEXT,
    question_type TEXT,
    has_formula INTEGER DEFAULT 0,
    indexed_at TEXT,
    content_hash TEXT
);

CREATE INDEX IF NOT EXISTS idx_card_index_user_topic ON card_index(user_id, topic);
)sql";

// Moves a cloze note's "Extra" text off the question side: when a cloze
// card's front equals its back and ends with the note's trimmed Extra, the
// front loses that suffix. The bump trigger stamps updated_at, so the cards
// are uploaded again.
constexpr std::string_view kClozeExtraBackOnly = R"sql(
UPDATE cards
SET front_content = rtrim(substr(r.f, 1, length(r.f) - length(r.e)),
                          ' ' || char(9) || char(10) || char(13))
FROM (
    SELECT c.id AS card_id,
           rtrim(c.front_content, ' ' || char(9) || char(10) || char(13)) AS f,
           trim(CASE WHEN json_valid(n.field_values)
                     THEN json_extract(n.field_values, '$.Extra') END, ' ') AS e
    FROM cards AS c
    JOIN notes AS n ON n.id = c.note_id
    WHERE c.card_type = 'cloze' AND c.front_content = c.back_content
) AS r
WHERE cards.id = r.card_id
  AND r.e IS NOT NULL
  AND r.e <> ''
  AND length(r.f) > length(r.e)
  AND substr(r.f, length(r.f) - length(r.e) + 1) = r.e;
)sql";

// The bump trigger in force here does not watch card_type, so the statement
// stamps updated_at itself.
constexpr std::string_view kClozeWithoutDeletionIsBasic = R"sql(
UPDATE cards
SET card_type = 'basic',
    updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
WHERE card_type = 'cloze' AND instr(front_content, '{{') = 0;
)sql";

// Rewrites non-canonical updated_at stamps (no trailing Z, no offset) into
// the canonical form, keeping clean rows clean and dirty rows dirty; an
// unreadable stamp stays as it is. Then installs the final cards bump
// trigger, which also watches card_type and deck_id.
constexpr std::string_view kCanonicalSyncTimestamps = R"sql(
UPDATE decks
SET last_pushed_at = CASE
        WHEN last_pushed_at IS updated_at
            THEN COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ', updated_at), updated_at)
        WHEN last_pushed_at IS COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ', updated_at), updated_at)
            THEN NULL
        ELSE last_pushed_at
    END,
    updated_at = COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ', updated_at), updated_at)
WHERE updated_at IS NOT NULL
  AND updated_at NOT LIKE '%Z'
  AND instr(updated_at, '+') = 0;

UPDATE cards
SET last_pushed_at = CASE
        WHEN last_pushed_at IS updated_at
            THEN COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ', updated_at), updated_at)
        WHEN last_pushed_at IS COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ', updated_at), updated_at)
            THEN NULL
        ELSE last_pushed_at
    END,
    updated_at = COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ', updated_at), updated_at)
WHERE updated_at IS NOT NULL
  AND updated_at NOT LIKE '%Z'
  AND instr(updated_at, '+') = 0;

DROP TRIGGER IF EXISTS cards_bump_updated_at;

CREATE TRIGGER cards_bump_updated_at
AFTER UPDATE ON cards
FOR EACH ROW
WHEN NEW.updated_at IS OLD.updated_at
 AND (NEW.front_content IS NOT OLD.front_content
      OR NEW.back_content IS NOT OLD.back_content
      OR NEW.card_type IS NOT OLD.card_type
      OR NEW.deck_id IS NOT OLD.deck_id
      OR NEW.card_state IS NOT OLD.card_state
      OR NEW.due_date IS NOT OLD.due_date
      OR NEW.stability IS NOT OLD.stability
      OR NEW.difficulty IS NOT OLD.difficulty
      OR NEW.interval IS NOT OLD.interval
      OR NEW.lapses IS NOT OLD.lapses
      OR NEW.suspended IS NOT OLD.suspended
      OR NEW.buried IS NOT OLD.buried)
BEGIN
    UPDATE cards SET updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = NEW.id;
END;
)sql";

// Upgrades stored weight vectors to the 21 FSRS-6 weights: unset, empty and
// untouched 19-weight defaults get the FSRS-6 defaults; fitted 19-weight
// vectors get the two new weights that reproduce the older scheduling.
constexpr std::string_view kFsrs6Parameters = R"sql(
UPDATE user_preferences
SET fsrs_parameters = '[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,0.0614,0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.1542]'
WHERE fsrs_parameters IS NULL
   OR trim(fsrs_parameters) = ''
   OR replace(fsrs_parameters, ' ', '') = '[]'
   OR replace(fsrs_parameters, ' ', '') =
      '[0.4,0.6,2.4,5.8,4.93,0.94,0.86,0.01,1.49,0.14,0.94,2.18,0.05,0.34,1.26,0.29,2.61,0.0,0.0]';

UPDATE user_preferences
SET fsrs_parameters = rtrim(replace(fsrs_parameters, ' ', ''), ']') || ',0.0,0.5]'
WHERE replace(fsrs_parameters, ' ', '') LIKE '[%]'
  AND length(replace(fsrs_parameters, ' ', ''))
      - length(replace(replace(fsrs_parameters, ' ', ''), ',', '')) = 18;
)sql";

// Cost events carry the caller's label of the plan the installation was on.
constexpr std::string_view kAiCostTier = R"sql(
ALTER TABLE ai_cost_events ADD COLUMN tier_at_time TEXT NOT NULL DEFAULT '';
)sql";

// The card browser's "Flagged" filter. Only flagged cards are entered, so
// the filter reads as many entries as there are flagged cards, in due order
// (the browser's default sort). The WHERE must stay the search's condition
// word for word ("flag > 0"), or the planner will not use the index.
constexpr std::string_view kFlaggedCardsIndex = R"sql(
CREATE INDEX IF NOT EXISTS idx_cards_flagged ON cards(due_date) WHERE flag > 0;
)sql";

// The knowledge map's topic statistics average each card's review times; with
// the duration in the index the average reads no review rows.
constexpr std::string_view kReviewDurationsByCard = R"sql(
CREATE INDEX IF NOT EXISTS idx_reviews_card_duration ON reviews(card_id, duration_ms);
)sql";

// The index status and the unlabelled cards' search look each card's index
// row up for its topic alone; with the topic in the index they never visit
// the row. The planner keeps the primary key's index for these joins, so
// the reads name this one (INDEXED BY).
constexpr std::string_view kCardIndexTopicByCard = R"sql(
CREATE INDEX IF NOT EXISTS idx_card_index_card_topic ON card_index(card_id, topic);
)sql";

// Whole-library reads (the insights tiles, the knowledge map, the weak-spot
// report) judge every card by a few figures, its labels and its answers.
// The first index holds those figures by deck, so such a walk never visits
// the card rows with their texts; the second holds a card's labels (it
// serves every read the topic index above served); the table keeps each
// card's answer count and time, kept by the triggers, so nothing counts a
// card's reviews one by one.
// A card's answer time is averaged over its timed answers, as AVG() over
// its reviews would.
constexpr std::string_view kCardFiguresForLibraryReads = R"sql(
CREATE INDEX IF NOT EXISTS idx_cards_deck_figures
  ON cards(deck_id, id, card_state, stability, difficulty, last_review, lapses, is_leech);

DROP INDEX IF EXISTS idx_card_index_card_topic;
CREATE INDEX IF NOT EXISTS idx_card_index_card_labels
  ON card_index(card_id, topic, question_type, has_formula);

CREATE TABLE IF NOT EXISTS card_answer_totals (
    card_id TEXT PRIMARY KEY,
    answers INTEGER NOT NULL DEFAULT 0,
    timed_answers INTEGER NOT NULL DEFAULT 0,
    answer_ms INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;

INSERT INTO card_answer_totals (card_id, answers, timed_answers, answer_ms)
SELECT card_id, COUNT(*), COUNT(duration_ms), COALESCE(SUM(duration_ms), 0)
FROM reviews WHERE card_id IN (SELECT id FROM cards) GROUP BY card_id;

CREATE TRIGGER IF NOT EXISTS reviews_count_answer
AFTER INSERT ON reviews
FOR EACH ROW
BEGIN
    INSERT INTO card_answer_totals (card_id, answers, timed_answers, answer_ms)
    VALUES (NEW.card_id, 1, NEW.duration_ms IS NOT NULL, COALESCE(NEW.duration_ms, 0))
    ON CONFLICT (card_id) DO UPDATE SET
        answers = answers + 1,
        timed_answers = timed_answers + excluded.timed_answers,
        answer_ms = answer_ms + excluded.answer_ms;
END;

CREATE TRIGGER IF NOT EXISTS reviews_uncount_answer
AFTER DELETE ON reviews
FOR EACH ROW
BEGIN
    UPDATE card_answer_totals SET
        answers = answers - 1,
        timed_answers = timed_answers - (OLD.duration_ms IS NOT NULL),
        answer_ms = answer_ms - COALESCE(OLD.duration_ms, 0)
    WHERE card_id = OLD.card_id;
END;

CREATE TRIGGER IF NOT EXISTS reviews_recount_answer
AFTER UPDATE OF card_id, duration_ms ON reviews
FOR EACH ROW
BEGIN
    UPDATE card_answer_totals SET
        answers = answers - 1,
        timed_answers = timed_answers - (OLD.duration_ms IS NOT NULL),
        answer_ms = answer_ms - COALESCE(OLD.duration_ms, 0)
    WHERE card_id = OLD.card_id;
    INSERT INTO card_answer_totals (card_id, answers, timed_answers, answer_ms)
    VALUES (NEW.card_id, 1, NEW.duration_ms IS NOT NULL, COALESCE(NEW.duration_ms, 0))
    ON CONFLICT (card_id) DO UPDATE SET
        answers = answers + 1,
        timed_answers = timed_answers + excluded.timed_answers,
        answer_ms = answer_ms + excluded.answer_ms;
END;

CREATE TRIGGER IF NOT EXISTS cards_drop_answer_totals
AFTER DELETE ON cards
FOR EACH ROW
BEGIN
    DELETE FROM card_answer_totals WHERE card_id = OLD.id;
END;
)sql";

// The statistics screen reads a range of the user's review log three times
// (the day history, study time, the rating ring) and ranks cards by their
// whole answer time. With every column those reads use in the index they
// never visit the table rows: the first index serves the range reads (the
// card id for a deck scope), the second the ranking.
constexpr std::string_view kReviewStatisticsIndexes = R"sql(
CREATE INDEX IF NOT EXISTS idx_reviews_user_date_figures
  ON reviews(user_id, reviewed_at, rating, ease_factor_after, duration_ms, card_id);
CREATE INDEX IF NOT EXISTS idx_reviews_user_card_duration ON reviews(user_id, card_id, duration_ms);
)sql";

// A note type says whether it makes cloze cards, rather than the editor
// guessing from its name. Stored types are cloze when a template uses the
// cloze filter, as Anki's own cloze types do.
constexpr std::string_view kNoteTypeKind = R"sql(
ALTER TABLE note_types ADD COLUMN is_cloze INTEGER NOT NULL DEFAULT 0;
UPDATE note_types SET is_cloze = 1 WHERE instr(card_templates, '{{cloze:') > 0;
)sql";

// Two devices' clocks never agree exactly. A local write of a synced row
// (an edit, a review, a deletion) is stamped no earlier than just after the
// version it replaces, max(now, stored + 1 ms), so it wins last write wins
// over that version wherever it goes, whatever this device's clock says. A
// write that leaves the row clean (a pulled version, a mark of a push) is
// the sync's own and keeps the stamp it brings.
//
// The full-text index holds what a reader sees of a card: the text of its
// HTML without markup, style sheets or scripts, with entities decoded
// (card_search_text, registered on every connection). It no longer mirrors
// the cards columns, so it keeps no content of its own and is rebuilt here.
constexpr std::string_view kForwardStampsAndReadableSearchText = R"sql(
DROP TRIGGER IF EXISTS decks_bump_updated_at;
CREATE TRIGGER decks_bump_updated_at
AFTER UPDATE ON decks
FOR EACH ROW
WHEN NEW.updated_at IS OLD.updated_at
 AND (NEW.name IS NOT OLD.name
      OR NEW.description IS NOT OLD.description
      OR NEW.parent_id IS NOT OLD.parent_id)
BEGIN
    UPDATE decks SET updated_at =
        CASE WHEN julianday('now') > COALESCE(julianday(OLD.updated_at), 0.0)
             THEN strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
             ELSE strftime('%Y-%m-%dT%H:%M:%fZ', OLD.updated_at, '+0.001 seconds') END
    WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS decks_stamp_forward
AFTER UPDATE OF updated_at ON decks
FOR EACH ROW
WHEN NEW.updated_at IS NOT OLD.updated_at
 AND NEW.updated_at IS NOT NEW.last_pushed_at
 AND julianday(NEW.updated_at) <= julianday(OLD.updated_at)
BEGIN
    UPDATE decks SET updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', OLD.updated_at, '+0.001 seconds')
    WHERE id = NEW.id;
END;

DROP TRIGGER IF EXISTS cards_bump_updated_at;
CREATE TRIGGER cards_bump_updated_at
AFTER UPDATE ON cards
FOR EACH ROW
WHEN NEW.updated_at IS OLD.updated_at
 AND (NEW.front_content IS NOT OLD.front_content
      OR NEW.back_content IS NOT OLD.back_content
      OR NEW.card_type IS NOT OLD.card_type
      OR NEW.deck_id IS NOT OLD.deck_id
      OR NEW.card_state IS NOT OLD.card_state
      OR NEW.due_date IS NOT OLD.due_date
      OR NEW.stability IS NOT OLD.stability
      OR NEW.difficulty IS NOT OLD.difficulty
      OR NEW.interval IS NOT OLD.interval
      OR NEW.lapses IS NOT OLD.lapses
      OR NEW.suspended IS NOT OLD.suspended
      OR NEW.buried IS NOT OLD.buried)
BEGIN
    UPDATE cards SET updated_at =
        CASE WHEN julianday('now') > COALESCE(julianday(OLD.updated_at), 0.0)
             THEN strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
             ELSE strftime('%Y-%m-%dT%H:%M:%fZ', OLD.updated_at, '+0.001 seconds') END
    WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS cards_stamp_forward
AFTER UPDATE OF updated_at ON cards
FOR EACH ROW
WHEN NEW.updated_at IS NOT OLD.updated_at
 AND NEW.updated_at IS NOT NEW.last_pushed_at
 AND julianday(NEW.updated_at) <= julianday(OLD.updated_at)
BEGIN
    UPDATE cards SET updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', OLD.updated_at, '+0.001 seconds')
    WHERE id = NEW.id;
END;

DROP TRIGGER IF EXISTS decks_record_tombstone;
CREATE TRIGGER decks_record_tombstone
AFTER DELETE ON decks
FOR EACH ROW
BEGIN
    INSERT INTO sync_tombstones (user_id, entity_type, entity_id, deleted_at, pushed)
    VALUES (OLD.user_id, 'deck', OLD.id,
            CASE WHEN julianday('now') > COALESCE(julianday(OLD.updated_at), 0.0)
                 THEN strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
                 ELSE strftime('%Y-%m-%dT%H:%M:%fZ', OLD.updated_at, '+0.001 seconds') END, 0)
    ON CONFLICT (user_id, entity_type, entity_id)
    DO UPDATE SET deleted_at = excluded.deleted_at, pushed = 0;
END;

DROP TRIGGER IF EXISTS cards_record_tombstone;
CREATE TRIGGER cards_record_tombstone
AFTER DELETE ON cards
FOR EACH ROW
BEGIN
    INSERT INTO sync_tombstones (user_id, entity_type, entity_id, deleted_at, pushed)
    VALUES (COALESCE((SELECT user_id FROM decks WHERE id = OLD.deck_id), 'local'), 'card', OLD.id,
            CASE WHEN julianday('now') > COALESCE(julianday(OLD.updated_at), 0.0)
                 THEN strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
                 ELSE strftime('%Y-%m-%dT%H:%M:%fZ', OLD.updated_at, '+0.001 seconds') END, 0)
    ON CONFLICT (user_id, entity_type, entity_id)
    DO UPDATE SET deleted_at = excluded.deleted_at, pushed = 0;
END;

DROP TRIGGER IF EXISTS cards_fts_ai;
DROP TRIGGER IF EXISTS cards_fts_ad;
DROP TRIGGER IF EXISTS cards_fts_au;
DROP TABLE IF EXISTS cards_fts;

CREATE VIRTUAL TABLE cards_fts USING fts5(
    front_content,
    back_content,
    content='',
    tokenize='unicode61 remove_diacritics 2'
);

INSERT INTO cards_fts (rowid, front_content, back_content)
SELECT rowid, card_search_text(front_content), card_search_text(back_content) FROM cards;

CREATE TRIGGER cards_fts_ai
AFTER INSERT ON cards
BEGIN
    INSERT INTO cards_fts (rowid, front_content, back_content)
    VALUES (new.rowid, card_search_text(new.front_content), card_search_text(new.back_content));
END;

CREATE TRIGGER cards_fts_ad
AFTER DELETE ON cards
BEGIN
    INSERT INTO cards_fts (cards_fts, rowid, front_content, back_content)
    VALUES ('delete', old.rowid, card_search_text(old.front_content), card_search_text(old.back_content));
END;

CREATE TRIGGER cards_fts_au
AFTER UPDATE OF front_content, back_content ON cards
BEGIN
    INSERT INTO cards_fts (cards_fts, rowid, front_content, back_content)
    VALUES ('delete', old.rowid, card_search_text(old.front_content), card_search_text(old.back_content));
    INSERT INTO cards_fts (rowid, front_content, back_content)
    VALUES (new.rowid, card_search_text(new.front_content), card_search_text(new.back_content));
END;
)sql";

// The app lock's state on this computer, kept with the data it guards: a
// PIN is set, the failed checks since the last unlock, and the lockout
// still to serve (counted only while the application runs, so moving the
// clock does not shorten it). One row, id 1; never synced.
// A plugin a limit stopped (its work, call depth or memory) is switched off
// with the reason, so the manager says why after a restart too; switching it
// on again forgets the reason.
constexpr std::string_view kPluginStops = R"sql(
CREATE TABLE IF NOT EXISTS plugin_stops (
    plugin_id TEXT PRIMARY KEY REFERENCES plugins(id) ON DELETE CASCADE,
    reason TEXT NOT NULL
);
)sql";

constexpr std::string_view kAppLock = R"sql(
CREATE TABLE IF NOT EXISTS app_lock (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    configured INTEGER NOT NULL DEFAULT 0,
    failed_attempts INTEGER NOT NULL DEFAULT 0 CHECK (failed_attempts >= 0),
    lockout_remaining_ms INTEGER NOT NULL DEFAULT 0 CHECK (lockout_remaining_ms >= 0)
);
)sql";

// Sync settles a deletion against a later edit from another device by last
// write wins, so a card deleted here can come back. Its reviews come back
// with it: the reviews of a deleted card that another device may still hold
// (it was pushed at least once) are set aside, and a card inserted with that
// id takes them back. A card that never left this device cannot come back,
// so its reviews go with it.
constexpr std::string_view kReviewsOfDeletedCards = R"sql(
CREATE TABLE IF NOT EXISTS deleted_card_reviews (
    id TEXT PRIMARY KEY,
    card_id TEXT NOT NULL,
    user_id TEXT NOT NULL,
    rating TEXT NOT NULL,
    ease_factor_before REAL,
    ease_factor_after REAL,
    interval_before INTEGER,
    interval_after INTEGER,
    duration_ms INTEGER,
    reviewed_at TEXT
);
CREATE INDEX IF NOT EXISTS idx_deleted_card_reviews_card ON deleted_card_reviews(card_id);

CREATE TRIGGER IF NOT EXISTS cards_set_reviews_aside
BEFORE DELETE ON cards
FOR EACH ROW
WHEN OLD.last_pushed_at IS NOT NULL
BEGIN
    INSERT OR REPLACE INTO deleted_card_reviews
        (id, card_id, user_id, rating, ease_factor_before, ease_factor_after, interval_before, interval_after,
         duration_ms, reviewed_at)
    SELECT id, card_id, user_id, rating, ease_factor_before, ease_factor_after, interval_before, interval_after,
           duration_ms, reviewed_at
    FROM reviews WHERE card_id = OLD.id;
END;

CREATE TRIGGER IF NOT EXISTS cards_take_reviews_back
AFTER INSERT ON cards
FOR EACH ROW
BEGIN
    INSERT OR IGNORE INTO reviews
        (id, card_id, user_id, rating, ease_factor_before, ease_factor_after, interval_before, interval_after,
         duration_ms, reviewed_at)
    SELECT id, card_id, user_id, rating, ease_factor_before, ease_factor_after, interval_before, interval_after,
           duration_ms, reviewed_at
    FROM deleted_card_reviews WHERE card_id = NEW.id;
    DELETE FROM deleted_card_reviews WHERE card_id = NEW.id;
END;
)sql";

// Signing out moves the account's rows to the signed-out user "local", so
// the collection stays usable. This remembers whose rows they are: a
// different account signing in next does not take them (they go back to
// their account), only the same account does, or a learner who has never
// been signed in here.
constexpr std::string_view kLocalRowsOwner = R"sql(
CREATE TABLE IF NOT EXISTS local_rows_owner (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    user_id TEXT NOT NULL
);
)sql";

// A card listed for a push may be on the server before its mark comes back:
// deleted in between, it is never marked, yet another device's later edit
// can bring it back. Listing a card notes it here until a pushed (or pulled)
// version is marked on it, and a deleted card's reviews are set aside when
// it was pushed once or is noted here.
constexpr std::string_view kReviewsOfCardsDeletedMidPush = R"sql(
CREATE TABLE IF NOT EXISTS cards_listed_for_push (
    card_id TEXT PRIMARY KEY
);

DROP TRIGGER IF EXISTS cards_set_reviews_aside;
CREATE TRIGGER cards_set_reviews_aside
BEFORE DELETE ON cards
FOR EACH ROW
WHEN OLD.last_pushed_at IS NOT NULL
  OR EXISTS (SELECT 1 FROM cards_listed_for_push WHERE card_id = OLD.id)
BEGIN
    INSERT OR REPLACE INTO deleted_card_reviews
        (id, card_id, user_id, rating, ease_factor_before, ease_factor_after, interval_before, interval_after,
         duration_ms, reviewed_at)
    SELECT id, card_id, user_id, rating, ease_factor_before, ease_factor_after, interval_before, interval_after,
           duration_ms, reviewed_at
    FROM reviews WHERE card_id = OLD.id;
END;

CREATE TRIGGER IF NOT EXISTS cards_forget_push_listing
AFTER UPDATE OF last_pushed_at ON cards
FOR EACH ROW
WHEN NEW.last_pushed_at IS NOT NULL
BEGIN
    DELETE FROM cards_listed_for_push WHERE card_id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS cards_forget_push_listing_at_delete
AFTER DELETE ON cards
FOR EACH ROW
BEGIN
    DELETE FROM cards_listed_for_push WHERE card_id = OLD.id;
END;
)sql";

// Review indexes whose one column leads a wider index: every read they
// served searches the wider one on the same terms (and none was the only
// one a plan chose), and every written review costs two b-trees fewer (an
// import writes hundreds of thousands). idx_reviews_card_duration starts
// with card_id, which the reviews' foreign key to cards also needs, and
// idx_reviews_user_date with user_id.
constexpr std::string_view kReviewIndexesWithinWiderOnes = R"sql(
DROP INDEX IF EXISTS idx_reviews_card;
DROP INDEX IF EXISTS idx_reviews_user;
)sql";

// The review queue's index is the dashboard's without its last column
// (due_date): every read it served searches idx_cards_dashboard on the same
// terms, and every written card costs one b-tree fewer.
constexpr std::string_view kCardQueueIndexWithinDashboardOne = R"sql(
DROP INDEX IF EXISTS idx_cards_review_queue;
)sql";

Migration step(std::string_view identifier, std::string_view sql) {
  Migration migration{0, {}, sql};
  // The identifiers below are fixed; a malformed one would leave version 0,
  // which the test of the embedded list catches.
  parse_migration_identifier(identifier, migration.version, migration.name);
  return migration;
}

}  // namespace

const std::vector<Migration>& embedded_migrations() {
  static const std::vector<Migration> migrations = {
      step("V1__initial_schema", kInitialSchema),
      step("V2__gamification_extensions", kGamificationExtensions),
      step("V3__ai_tables", kAiTables),
      step("V4__plugin_manifest", kPluginManifest),
      step("V5__streak_alert_dismissed", kStreakAlertDismissed),
      step("V6__phase40_add_on_data_and_raw_flds", kAddOnDataAndRawFlds),
      step("V7__ai_cost_economics", kAiCostEconomics),
      step("V9__encryption_migration_state", kEncryptionMigrationState),
      step("V11__card_css", kCardCss),
      step("V12__mascot_personalization", kMascotPersonalization),
      step("V13__plugin_marketplace", kPluginMarketplace),
      step("V14__sync_tracking", kSyncTracking),
      step("V15__dashboard_perf", kDashboardPerf),
      step("V16__deck_cards_page_perf", kDeckCardsPagePerf),
      step("V17__card_search_fts", kCardSearchFts),
      step("V19__remediation_proposals", kRemediationProposals),
      step("V21__fade_forecast", kFadeForecast),
      step("V22__card_index", kCardIndex),
      step("V23__cloze_extra_back_only", kClozeExtraBackOnly),
      step("V24__cloze_without_deletion_is_basic", kClozeWithoutDeletionIsBasic),
      step("V25__canonical_sync_timestamps", kCanonicalSyncTimestamps),
      step("V26__fsrs6_parameters", kFsrs6Parameters),
      step("V27__ai_cost_tier", kAiCostTier),
      step("V28__flagged_cards_index", kFlaggedCardsIndex),
      step("V29__note_type_kind", kNoteTypeKind),
      step("V30__forward_stamps_and_readable_search_text", kForwardStampsAndReadableSearchText),
      step("V31__review_durations_by_card", kReviewDurationsByCard),
      step("V32__review_figures_by_day_and_card", kReviewStatisticsIndexes),
      step("V37__card_index_topic_by_card", kCardIndexTopicByCard),
      step("V38__card_figures_for_library_reads", kCardFiguresForLibraryReads),
      step("V39__reviews_of_deleted_cards", kReviewsOfDeletedCards),
      step("V40__local_rows_owner", kLocalRowsOwner),
      step("V41__app_lock", kAppLock),
      step("V42__reviews_of_cards_deleted_mid_push", kReviewsOfCardsDeletedMidPush),
      step("V43__plugin_stops", kPluginStops),
      step("V44__review_indexes_within_wider_ones", kReviewIndexesWithinWiderOnes),
      step("V45__card_queue_index_within_dashboard_one", kCardQueueIndexWithinDashboardOne),
  };
  return migrations;
}

}  // namespace travik::store
