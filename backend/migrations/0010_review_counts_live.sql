-- A friend's board follows their review counts live: a marker written or
-- changed is heard by the friends of its user (the payload names the table
-- only, never the count).
CREATE OR REPLACE FUNCTION internal.notify_change() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
DECLARE
  r jsonb;
  parties uuid[];
BEGIN
  IF TG_OP = 'DELETE' THEN
    r := to_jsonb(OLD);
  ELSE
    r := to_jsonb(NEW);
  END IF;
  parties := CASE TG_TABLE_NAME
    WHEN 'friend_streaks' THEN ARRAY[(r ->> 'user_a')::uuid, (r ->> 'user_b')::uuid]
    WHEN 'friend_requests' THEN ARRAY[(r ->> 'from_user')::uuid, (r ->> 'to_user')::uuid]
    WHEN 'blocks' THEN ARRAY[(r ->> 'blocker')::uuid]
    WHEN 'nudges' THEN ARRAY[(r ->> 'recipient')::uuid]
    WHEN 'daily_review_marker' THEN
      ARRAY(SELECT f.friend_id FROM public.friendships f WHERE f.user_id = (r ->> 'user_id')::uuid)
  END;
  PERFORM pg_notify('travik_changes',
    json_build_object('table', TG_TABLE_NAME, 'event', TG_OP, 'parties', parties)::text);
  RETURN NULL;
END
$$;
CREATE TRIGGER daily_review_marker_notify AFTER INSERT OR UPDATE ON public.daily_review_marker
  FOR EACH ROW EXECUTE FUNCTION internal.notify_change();
