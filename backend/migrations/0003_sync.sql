-- Cloud copies of decks, cards and schedules. A write wins only when it is
-- later than the stored version, or as late and greater in content, the
-- order every device applies; a version older than its deletion is dropped.
-- Each accepted write takes the next number of its user's clock, whose row
-- stays locked until commit, so the numbers follow commit order.
CREATE TABLE public.sync_clock (
  user_id uuid PRIMARY KEY REFERENCES auth.users ON DELETE CASCADE,
  seq bigint NOT NULL
);
ALTER TABLE public.sync_clock ENABLE ROW LEVEL SECURITY;

CREATE FUNCTION internal.next_sync_seq(owner uuid) RETURNS bigint
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
  INSERT INTO public.sync_clock AS c (user_id, seq) VALUES (owner, 1)
    ON CONFLICT (user_id) DO UPDATE SET seq = c.seq + 1
    RETURNING seq
$$;
REVOKE ALL ON FUNCTION internal.next_sync_seq(uuid) FROM PUBLIC;

-- A timestamp text as an instant, or null when it cannot be read; a stamp
-- without an offset is UTC.
CREATE FUNCTION internal.instant_of(stamp text) RETURNS timestamptz
LANGUAGE plpgsql STABLE SET timezone = 'UTC' AS $$
BEGIN
  IF stamp IS NULL OR length(stamp) > 64 THEN
    RETURN NULL;
  END IF;
  RETURN stamp::timestamptz;
EXCEPTION WHEN others THEN
  RETURN NULL;
END
$$;

CREATE FUNCTION internal.now_text() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"')
$$;

CREATE TABLE public.decks (
  id text PRIMARY KEY CHECK (length(id) <= 64),
  user_id uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  name text NOT NULL CHECK (length(name) <= 1000),
  description text NOT NULL DEFAULT '' CHECK (length(description) <= 100000),
  parent_id text CHECK (length(parent_id) <= 64),
  updated_at text NOT NULL DEFAULT internal.now_text() CHECK (length(updated_at) <= 64),
  seq bigint NOT NULL DEFAULT 0
);
CREATE INDEX decks_user_seq ON public.decks (user_id, seq);
CREATE INDEX decks_user_updated ON public.decks (user_id, updated_at);

CREATE TABLE public.cards (
  id text PRIMARY KEY CHECK (length(id) <= 64),
  user_id uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  deck_id text NOT NULL CHECK (length(deck_id) <= 64),
  front_content text NOT NULL CHECK (length(front_content) <= 1000000),
  back_content text NOT NULL CHECK (length(back_content) <= 1000000),
  card_type text NOT NULL CHECK (length(card_type) <= 100),
  updated_at text NOT NULL DEFAULT internal.now_text() CHECK (length(updated_at) <= 64),
  seq bigint NOT NULL DEFAULT 0
);
CREATE INDEX cards_user_seq ON public.cards (user_id, seq);
CREATE INDEX cards_user_updated ON public.cards (user_id, updated_at);

CREATE TABLE public.card_state (
  card_id text PRIMARY KEY CHECK (length(card_id) <= 64),
  user_id uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  stability double precision NOT NULL DEFAULT 0,
  difficulty double precision NOT NULL DEFAULT 0,
  interval_days bigint NOT NULL DEFAULT 0,
  lapses bigint NOT NULL DEFAULT 0,
  due_date text CHECK (length(due_date) <= 64),
  state text NOT NULL DEFAULT 'new' CHECK (state IN ('new', 'learning', 'review', 'relearning')),
  due_timestamp text CHECK (length(due_timestamp) <= 64),
  last_review text CHECK (length(last_review) <= 64),
  learning_step bigint NOT NULL DEFAULT 0,
  repetitions bigint NOT NULL DEFAULT 0,
  ease_factor double precision NOT NULL DEFAULT 0,
  suspended boolean NOT NULL DEFAULT false,
  buried boolean NOT NULL DEFAULT false,
  updated_at text NOT NULL DEFAULT internal.now_text() CHECK (length(updated_at) <= 64),
  seq bigint NOT NULL DEFAULT 0
);
CREATE INDEX card_state_user_seq ON public.card_state (user_id, seq);
CREATE INDEX card_state_user_updated ON public.card_state (user_id, updated_at);

CREATE TABLE public.sync_tombstones (
  user_id uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  entity_type text NOT NULL CHECK (entity_type IN ('deck', 'card')),
  entity_id text NOT NULL CHECK (length(entity_id) <= 64),
  deleted_at text NOT NULL CHECK (length(deleted_at) <= 64),
  seq bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, entity_type, entity_id)
);
CREATE INDEX sync_tombstones_user_seq ON public.sync_tombstones (user_id, seq);

CREATE TABLE public.daily_review_marker (
  user_id uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  review_date date NOT NULL,
  review_count bigint NOT NULL CHECK (review_count > 0),
  PRIMARY KEY (user_id, review_date)
);

-- Content orders for equal instants, texts compared bytewise.
CREATE FUNCTION internal.deck_key(d public.decks) RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT ARRAY[d.name, d.description, coalesce(d.parent_id, ''), d.user_id::text] COLLATE "C"
$$;

CREATE FUNCTION internal.card_key(c public.cards) RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT ARRAY[c.deck_id, c.front_content, c.back_content, c.card_type] COLLATE "C"
$$;

CREATE FUNCTION internal.card_state_outranks(a public.card_state, b public.card_state) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT (a.state COLLATE "C", a.stability, a.difficulty, a.interval_days, a.lapses,
          coalesce(a.due_date, '') COLLATE "C", coalesce(a.due_timestamp, '') COLLATE "C",
          coalesce(a.last_review, '') COLLATE "C", a.learning_step, a.repetitions, a.ease_factor,
          a.suspended, a.buried)
       > (b.state COLLATE "C", b.stability, b.difficulty, b.interval_days, b.lapses,
          coalesce(b.due_date, '') COLLATE "C", coalesce(b.due_timestamp, '') COLLATE "C",
          coalesce(b.last_review, '') COLLATE "C", b.learning_step, b.repetitions, b.ease_factor,
          b.suspended, b.buried)
$$;

-- The row rules check a written row after the BEFORE triggers; the triggers
-- below take a clock number, so they check the owner first themselves.
CREATE FUNCTION internal.require_owner(owner uuid, table_name text) RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF owner IS DISTINCT FROM auth.uid() THEN
    RAISE EXCEPTION 'new row violates row-level security policy for table "%"', table_name USING ERRCODE = '42501';
  END IF;
END
$$;

CREATE FUNCTION internal.sync_version_gate() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  kind text;
  entity text;
  incoming timestamptz;
  stored timestamptz;
  greater boolean;
BEGIN
  PERFORM internal.require_owner(NEW.user_id, TG_TABLE_NAME);
  IF TG_OP = 'UPDATE' AND NEW.user_id <> OLD.user_id THEN
    RAISE EXCEPTION 'row belongs to another user' USING ERRCODE = '42501';
  END IF;
  -- Each stamp is read once: reading one costs a subtransaction.
  incoming := internal.instant_of(NEW.updated_at);
  IF incoming IS NULL THEN
    IF TG_OP = 'UPDATE' THEN
      RETURN NULL;  -- an unreadable stamp never wins
    END IF;
    RAISE EXCEPTION 'updated_at is not a timestamp' USING ERRCODE = '22007';
  END IF;
  kind := CASE WHEN TG_TABLE_NAME = 'decks' THEN 'deck' ELSE 'card' END;
  entity := to_jsonb(NEW) ->> CASE WHEN TG_TABLE_NAME = 'card_state' THEN 'card_id' ELSE 'id' END;
  IF EXISTS (SELECT 1 FROM public.sync_tombstones t
              WHERE t.user_id = NEW.user_id AND t.entity_type = kind AND t.entity_id = entity
                AND coalesce(internal.instant_of(t.deleted_at), 'infinity'::timestamptz) > incoming) THEN
    RETURN NULL;
  END IF;
  IF TG_OP = 'UPDATE' THEN
    stored := coalesce(internal.instant_of(OLD.updated_at), '-infinity'::timestamptz);
    IF incoming <> stored THEN
      IF incoming < stored THEN
        RETURN NULL;
      END IF;
    ELSE
      IF TG_TABLE_NAME = 'decks' THEN
        greater := internal.deck_key(NEW) > internal.deck_key(OLD);
      ELSIF TG_TABLE_NAME = 'cards' THEN
        greater := internal.card_key(NEW) > internal.card_key(OLD);
      ELSE
        greater := internal.card_state_outranks(NEW, OLD);
      END IF;
      IF NOT greater THEN
        RETURN NULL;
      END IF;
    END IF;
  END IF;
  NEW.seq := internal.next_sync_seq(NEW.user_id);
  RETURN NEW;
END
$$;

CREATE TRIGGER decks_version_gate BEFORE INSERT OR UPDATE ON public.decks
  FOR EACH ROW EXECUTE FUNCTION internal.sync_version_gate();
CREATE TRIGGER cards_version_gate BEFORE INSERT OR UPDATE ON public.cards
  FOR EACH ROW EXECUTE FUNCTION internal.sync_version_gate();
CREATE TRIGGER card_state_version_gate BEFORE INSERT OR UPDATE ON public.card_state
  FOR EACH ROW EXECUTE FUNCTION internal.sync_version_gate();

-- A later deletion replaces an earlier one; each deletion removes the
-- strictly older version it names, in the same transaction.
CREATE FUNCTION internal.tombstone_gate() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  PERFORM internal.require_owner(NEW.user_id, TG_TABLE_NAME);
  IF internal.instant_of(NEW.deleted_at) IS NULL THEN
    RAISE EXCEPTION 'deleted_at is not a timestamp' USING ERRCODE = '22007';
  END IF;
  IF TG_OP = 'UPDATE' THEN
    IF NEW.user_id <> OLD.user_id THEN
      RAISE EXCEPTION 'row belongs to another user' USING ERRCODE = '42501';
    END IF;
    IF internal.instant_of(NEW.deleted_at) <= coalesce(internal.instant_of(OLD.deleted_at), '-infinity'::timestamptz) THEN
      RETURN NULL;
    END IF;
  END IF;
  NEW.seq := internal.next_sync_seq(NEW.user_id);
  IF NEW.entity_type = 'deck' THEN
    DELETE FROM public.decks d WHERE d.id = NEW.entity_id AND d.user_id = NEW.user_id
      AND coalesce(internal.instant_of(d.updated_at), '-infinity'::timestamptz) < internal.instant_of(NEW.deleted_at);
  ELSE
    DELETE FROM public.cards c WHERE c.id = NEW.entity_id AND c.user_id = NEW.user_id
      AND coalesce(internal.instant_of(c.updated_at), '-infinity'::timestamptz) < internal.instant_of(NEW.deleted_at);
    DELETE FROM public.card_state s WHERE s.card_id = NEW.entity_id AND s.user_id = NEW.user_id
      AND coalesce(internal.instant_of(s.updated_at), '-infinity'::timestamptz) < internal.instant_of(NEW.deleted_at);
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER sync_tombstones_gate BEFORE INSERT OR UPDATE ON public.sync_tombstones
  FOR EACH ROW EXECUTE FUNCTION internal.tombstone_gate();

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['decks', 'cards', 'card_state', 'sync_tombstones', 'daily_review_marker'] LOOP
    EXECUTE format('ALTER TABLE public.%I ENABLE ROW LEVEL SECURITY', t);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON public.%I TO authenticated', t);
    EXECUTE format('CREATE POLICY %I ON public.%I FOR ALL TO authenticated '
                   'USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid())', t || '_own', t);
  END LOOP;
END
$$;
-- The clock number is the server's.
REVOKE INSERT, UPDATE ON public.decks, public.cards, public.card_state, public.sync_tombstones FROM authenticated;
GRANT INSERT (id, user_id, name, description, parent_id, updated_at),
      UPDATE (id, user_id, name, description, parent_id, updated_at) ON public.decks TO authenticated;
GRANT INSERT (id, user_id, deck_id, front_content, back_content, card_type, updated_at),
      UPDATE (id, user_id, deck_id, front_content, back_content, card_type, updated_at) ON public.cards TO authenticated;
GRANT INSERT (card_id, user_id, stability, difficulty, interval_days, lapses, due_date, state, due_timestamp,
              last_review, learning_step, repetitions, ease_factor, suspended, buried, updated_at),
      UPDATE (card_id, user_id, stability, difficulty, interval_days, lapses, due_date, state, due_timestamp,
              last_review, learning_step, repetitions, ease_factor, suspended, buried, updated_at)
  ON public.card_state TO authenticated;
GRANT INSERT (user_id, entity_type, entity_id, deleted_at),
      UPDATE (user_id, entity_type, entity_id, deleted_at) ON public.sync_tombstones TO authenticated;
GRANT EXECUTE ON FUNCTION internal.now_text() TO authenticated;
