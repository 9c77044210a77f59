-- Friends, requests, blocks, streaks, nudges and life-drain scores. Rows
-- are read only by the users party to them and changed, past the few
-- columns granted below, only through the procedures; accounts whose birth
-- year may mean under 13 are kept out of all of it.
CREATE TABLE public.friendships (
  user_id uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  friend_id uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  created_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (user_id, friend_id)
);

CREATE TABLE public.friend_requests (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  from_user uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  to_user uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  created_at timestamptz NOT NULL DEFAULT now(),
  status text NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'accepted', 'declined', 'ignored')),
  responded_at timestamptz,
  CHECK (from_user <> to_user)
);
-- One pending request per pair, whichever way it goes.
CREATE UNIQUE INDEX friend_requests_one_pending ON public.friend_requests
  (least(from_user, to_user), greatest(from_user, to_user)) WHERE status = 'pending';
CREATE INDEX friend_requests_from_day ON public.friend_requests (from_user, created_at);

CREATE TABLE public.blocks (
  blocker uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  blocked uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  created_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (blocker, blocked)
);

CREATE TABLE public.friend_streaks (
  user_a uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  user_b uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  current_streak integer NOT NULL DEFAULT 0,
  longest_streak integer NOT NULL DEFAULT 0,
  last_day date,
  PRIMARY KEY (user_a, user_b),
  CHECK (user_a < user_b)
);

CREATE TABLE public.nudges (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  sender uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  recipient uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  sent_on text NOT NULL DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD'),
  payload_kind text NOT NULL CHECK (payload_kind IN ('tap', 'wave', 'cheer', 'bookmark')),
  created_at timestamptz NOT NULL DEFAULT now(),
  seen_at timestamptz,
  UNIQUE (sender, recipient, sent_on)
);

CREATE TABLE public.life_drain_scores (
  user_id uuid PRIMARY KEY REFERENCES auth.users ON DELETE CASCADE,
  best_score bigint NOT NULL DEFAULT 0,
  cards_survived bigint NOT NULL DEFAULT 0,
  accuracy bigint NOT NULL DEFAULT 0,
  max_combo bigint NOT NULL DEFAULT 0,
  updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE FUNCTION internal.are_friends(a uuid, b uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
  SELECT EXISTS (SELECT 1 FROM public.friendships f WHERE f.user_id = a AND f.friend_id = b)
$$;
CREATE FUNCTION internal.is_blocked_between(a uuid, b uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
  SELECT EXISTS (SELECT 1 FROM public.blocks k
                  WHERE (k.blocker = a AND k.blocked = b) OR (k.blocker = b AND k.blocked = a))
$$;
GRANT EXECUTE ON FUNCTION internal.are_friends(uuid, uuid), internal.is_blocked_between(uuid, uuid) TO authenticated;

-- Handles of friends, of people who asked to be friends and of people one
-- blocked are visible; one's own always.
CREATE FUNCTION internal.handle_visible(owner uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
  SELECT owner = auth.uid()
      OR (internal.social_open(auth.uid()) AND (
            internal.are_friends(auth.uid(), owner)
         OR EXISTS (SELECT 1 FROM public.friend_requests r WHERE r.from_user = owner AND r.to_user = auth.uid())
         OR EXISTS (SELECT 1 FROM public.blocks k WHERE k.blocker = auth.uid() AND k.blocked = owner)))
$$;
GRANT EXECUTE ON FUNCTION internal.handle_visible(uuid) TO authenticated;

ALTER TABLE public.handles ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.handles TO authenticated;
CREATE POLICY handles_read ON public.handles FOR SELECT TO authenticated USING (internal.handle_visible(user_id));

ALTER TABLE public.friendships ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.friendships TO authenticated;
CREATE POLICY friendships_read ON public.friendships FOR SELECT TO authenticated
  USING (user_id = auth.uid() AND internal.social_open(auth.uid()));

ALTER TABLE public.friend_requests ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.friend_requests TO authenticated;
GRANT INSERT (from_user, to_user) ON public.friend_requests TO authenticated;
GRANT UPDATE (status, responded_at) ON public.friend_requests TO authenticated;
CREATE POLICY friend_requests_read ON public.friend_requests FOR SELECT TO authenticated
  USING ((from_user = auth.uid() OR to_user = auth.uid()) AND internal.social_open(auth.uid()));
CREATE POLICY friend_requests_send ON public.friend_requests FOR INSERT TO authenticated
  WITH CHECK (from_user = auth.uid() AND status = 'pending'
              AND internal.social_open(from_user) AND internal.social_open(to_user)
              AND NOT internal.is_blocked_between(from_user, to_user));
CREATE POLICY friend_requests_answer ON public.friend_requests FOR UPDATE TO authenticated
  USING (to_user = auth.uid() AND status = 'pending' AND internal.social_open(auth.uid()))
  WITH CHECK (to_user = auth.uid() AND status IN ('declined', 'ignored'));

CREATE FUNCTION internal.friend_request_limit() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('friend_requests:' || NEW.from_user::text));
  IF (SELECT count(*) FROM public.friend_requests r
       WHERE r.from_user = NEW.from_user AND r.created_at > now() - interval '1 day') >= 50 THEN
    RAISE EXCEPTION 'friend request limit reached: 50 a day' USING ERRCODE = 'P0001';
  END IF;
  NEW.created_at := now();
  RETURN NEW;
END
$$;
CREATE TRIGGER friend_requests_limit BEFORE INSERT ON public.friend_requests
  FOR EACH ROW EXECUTE FUNCTION internal.friend_request_limit();

ALTER TABLE public.blocks ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.blocks TO authenticated;
CREATE POLICY blocks_read ON public.blocks FOR SELECT TO authenticated USING (blocker = auth.uid());

ALTER TABLE public.friend_streaks ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.friend_streaks TO authenticated;
CREATE POLICY friend_streaks_read ON public.friend_streaks FOR SELECT TO authenticated
  USING ((user_a = auth.uid() OR user_b = auth.uid()) AND internal.social_open(auth.uid()));

ALTER TABLE public.nudges ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.nudges TO authenticated;
GRANT INSERT (sender, recipient, payload_kind) ON public.nudges TO authenticated;
GRANT UPDATE (seen_at) ON public.nudges TO authenticated;
CREATE POLICY nudges_read ON public.nudges FOR SELECT TO authenticated
  USING ((sender = auth.uid() OR recipient = auth.uid()) AND internal.social_open(auth.uid()));
CREATE POLICY nudges_send ON public.nudges FOR INSERT TO authenticated
  WITH CHECK (sender = auth.uid() AND internal.social_open(sender) AND internal.are_friends(sender, recipient));
CREATE POLICY nudges_seen ON public.nudges FOR UPDATE TO authenticated
  USING (recipient = auth.uid() AND internal.social_open(auth.uid())) WITH CHECK (recipient = auth.uid());

ALTER TABLE public.life_drain_scores ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT (user_id, best_score, cards_survived, accuracy, max_combo),
      UPDATE (best_score, cards_survived, accuracy, max_combo) ON public.life_drain_scores TO authenticated;
CREATE POLICY life_drain_scores_own ON public.life_drain_scores FOR ALL TO authenticated
  USING (user_id = auth.uid() AND internal.social_open(auth.uid()))
  WITH CHECK (user_id = auth.uid() AND internal.social_open(auth.uid()));

-- A user's best run stays their best: a lower score leaves the row as it is.
CREATE FUNCTION internal.life_drain_keep_best() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.best_score < OLD.best_score THEN
    RETURN NULL;
  END IF;
  NEW.updated_at := now();
  RETURN NEW;
END
$$;
CREATE TRIGGER life_drain_scores_keep_best BEFORE UPDATE ON public.life_drain_scores
  FOR EACH ROW EXECUTE FUNCTION internal.life_drain_keep_best();

CREATE FUNCTION internal.require_social() RETURNS uuid
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  IF auth.uid() IS NULL OR NOT internal.social_open(auth.uid()) THEN
    RAISE EXCEPTION 'friends are not available on this account' USING ERRCODE = '42501';
  END IF;
  RETURN auth.uid();
END
$$;

CREATE FUNCTION public.search_users_by_handle(query text)
RETURNS TABLE (user_id uuid, handle text, display_name text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  me uuid := internal.require_social();
  pattern text := replace(replace(replace(left(btrim(query), 24), '\', '\\'), '%', '\%'), '_', '\_') || '%';
BEGIN
  IF length(btrim(query)) < 2 THEN
    RETURN;
  END IF;
  RETURN QUERY
    SELECT h.user_id, h.handle, p.display_name
      FROM public.handles h JOIN public.profiles p ON p.id = h.user_id
     WHERE lower(h.handle) LIKE lower(pattern) ESCAPE '\'
       AND h.user_id <> me
       AND NOT internal.is_blocked_between(me, h.user_id)
       AND internal.social_open(h.user_id)
     ORDER BY lower(h.handle)
     LIMIT 20;
END
$$;

CREATE FUNCTION public.accept_friend_request(request_id uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  me uuid := internal.require_social();
  r public.friend_requests;
BEGIN
  SELECT * INTO r FROM public.friend_requests f
   WHERE f.id = request_id AND f.to_user = me AND f.status = 'pending' FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'request not found' USING ERRCODE = 'P0002';
  END IF;
  IF internal.is_blocked_between(r.from_user, me) OR NOT internal.social_open(r.from_user) THEN
    RAISE EXCEPTION 'blocked relationship' USING ERRCODE = '42501';
  END IF;
  UPDATE public.friend_requests SET status = 'accepted', responded_at = now() WHERE id = r.id;
  INSERT INTO public.friendships (user_id, friend_id) VALUES (me, r.from_user), (r.from_user, me)
    ON CONFLICT DO NOTHING;
END
$$;

CREATE FUNCTION public.block_user(target uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  me uuid := internal.require_social();
BEGIN
  IF target = me THEN
    RAISE EXCEPTION 'cannot block self' USING ERRCODE = 'P0001';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM auth.users u WHERE u.id = target) THEN
    RAISE EXCEPTION 'user not found' USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO public.blocks (blocker, blocked) VALUES (me, target) ON CONFLICT DO NOTHING;
  PERFORM public.unfriend_user(target);
  DELETE FROM public.friend_requests
   WHERE (from_user = me AND to_user = target) OR (from_user = target AND to_user = me);
END
$$;

CREATE FUNCTION public.unfriend_user(other uuid) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  me uuid := internal.require_social();
BEGIN
  DELETE FROM public.friendships WHERE (user_id = me AND friend_id = other) OR (user_id = other AND friend_id = me);
  DELETE FROM public.friend_streaks WHERE user_a = least(me, other) AND user_b = greatest(me, other);
END
$$;

CREATE FUNCTION public.change_handle(new_handle text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  me uuid := internal.require_social();
  h public.handles;
BEGIN
  IF new_handle IS NULL OR new_handle !~ '^[A-Za-z0-9_]{3,24}$' THEN
    RAISE EXCEPTION 'invalid handle format' USING ERRCODE = '22023';
  END IF;
  SELECT * INTO h FROM public.handles WHERE user_id = me FOR UPDATE;
  IF FOUND AND NOT h.generated AND h.changed_at > now() - interval '30 days' THEN
    RAISE EXCEPTION 'a handle can change once every 30 days' USING ERRCODE = 'P0001';
  END IF;
  INSERT INTO public.handles (user_id, handle, generated, changed_at) VALUES (me, new_handle, false, now())
    ON CONFLICT (user_id) DO UPDATE SET handle = excluded.handle, generated = false, changed_at = now();
END
$$;

-- Each user's review counts of the last `days` days and today, for the
-- caller's friends.
CREATE FUNCTION public.get_friend_review_counts(days integer)
RETURNS TABLE (user_id uuid, review_date text, review_count bigint)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  me uuid := internal.require_social();
BEGIN
  IF days IS NULL OR days < 0 OR days > 366 THEN
    RAISE EXCEPTION 'days must lie between 0 and 366' USING ERRCODE = '22023';
  END IF;
  RETURN QUERY
    SELECT m.user_id, to_char(m.review_date, 'YYYY-MM-DD'), m.review_count
      FROM public.daily_review_marker m JOIN public.friendships f ON f.friend_id = m.user_id AND f.user_id = me
     WHERE m.review_date >= (now() AT TIME ZONE 'UTC')::date - days
     ORDER BY m.user_id, m.review_date;
END
$$;

CREATE FUNCTION public.get_friend_life_drain_scores()
RETURNS TABLE (user_id uuid, handle text, best_score bigint, cards_survived bigint, max_combo bigint)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  me uuid := internal.require_social();
BEGIN
  RETURN QUERY
    SELECT s.user_id, h.handle, s.best_score, s.cards_survived, s.max_combo
      FROM public.life_drain_scores s
      JOIN public.friendships f ON f.friend_id = s.user_id AND f.user_id = me
      JOIN public.handles h ON h.user_id = s.user_id
     ORDER BY s.best_score DESC
     LIMIT 100;
END
$$;

-- A streak counts consecutive days on which both friends left a marker;
-- kept up to date as markers arrive.
CREATE FUNCTION internal.update_friend_streaks() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  f record;
  a uuid;
  b uuid;
  s public.friend_streaks;
BEGIN
  FOR f IN SELECT friend_id FROM public.friendships WHERE user_id = NEW.user_id LOOP
    CONTINUE WHEN NOT EXISTS (SELECT 1 FROM public.daily_review_marker m
                               WHERE m.user_id = f.friend_id AND m.review_date = NEW.review_date);
    a := least(NEW.user_id, f.friend_id);
    b := greatest(NEW.user_id, f.friend_id);
    SELECT * INTO s FROM public.friend_streaks WHERE user_a = a AND user_b = b FOR UPDATE;
    IF NOT FOUND THEN
      INSERT INTO public.friend_streaks (user_a, user_b, current_streak, longest_streak, last_day)
        VALUES (a, b, 1, 1, NEW.review_date);
    ELSIF s.last_day = NEW.review_date THEN
      CONTINUE;
    ELSIF s.last_day = NEW.review_date - 1 THEN
      UPDATE public.friend_streaks SET current_streak = s.current_streak + 1,
             longest_streak = greatest(s.longest_streak, s.current_streak + 1), last_day = NEW.review_date
       WHERE user_a = a AND user_b = b;
    ELSIF s.last_day IS NULL OR s.last_day < NEW.review_date THEN
      UPDATE public.friend_streaks SET current_streak = 1, longest_streak = greatest(s.longest_streak, 1),
             last_day = NEW.review_date
       WHERE user_a = a AND user_b = b;
    END IF;
  END LOOP;
  RETURN NULL;
END
$$;
CREATE TRIGGER daily_review_marker_streaks AFTER INSERT ON public.daily_review_marker
  FOR EACH ROW EXECUTE FUNCTION internal.update_friend_streaks();

DO $$
DECLARE
  f text;
BEGIN
  FOREACH f IN ARRAY ARRAY['search_users_by_handle(text)', 'accept_friend_request(uuid)', 'block_user(uuid)',
                           'unfriend_user(uuid)', 'change_handle(text)', 'get_friend_review_counts(integer)',
                           'get_friend_life_drain_scores()'] LOOP
    EXECUTE format('REVOKE ALL ON FUNCTION public.%s FROM PUBLIC', f);
    EXECUTE format('GRANT EXECUTE ON FUNCTION public.%s TO authenticated', f);
  END LOOP;
END
$$;
