-- Stored objects (their bytes live in files beside the server) and the
-- notifications that feed the live channels.
CREATE SCHEMA storage;
GRANT USAGE ON SCHEMA storage TO anon, authenticated;

CREATE TABLE storage.buckets (
  id text PRIMARY KEY,
  public boolean NOT NULL DEFAULT false
);
INSERT INTO storage.buckets (id, public) VALUES ('card-media', false), ('starter-decks', true), ('plugins', true);

CREATE TABLE storage.objects (
  bucket_id text NOT NULL REFERENCES storage.buckets,
  name text NOT NULL CHECK (length(name) BETWEEN 1 AND 512),
  owner uuid REFERENCES auth.users ON DELETE CASCADE,
  size bigint NOT NULL,
  sha256 text NOT NULL,
  content_type text NOT NULL DEFAULT 'application/octet-stream',
  updated_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (bucket_id, name)
);
ALTER TABLE storage.objects ENABLE ROW LEVEL SECURITY;
GRANT SELECT, INSERT, UPDATE, DELETE ON storage.objects TO authenticated;
GRANT SELECT ON storage.objects TO anon;

-- Public buckets are read by anyone and written only by the operator; in
-- "card-media" a user owns the folder named by their id.
CREATE POLICY objects_public_read ON storage.objects FOR SELECT
  USING (bucket_id IN (SELECT b.id FROM storage.buckets b WHERE b.public));
CREATE POLICY objects_own ON storage.objects FOR ALL TO authenticated
  USING (bucket_id = 'card-media' AND split_part(name, '/', 1) = auth.uid()::text)
  WITH CHECK (bucket_id = 'card-media' AND split_part(name, '/', 1) = auth.uid()::text AND owner = auth.uid());
GRANT SELECT ON storage.buckets TO anon, authenticated;

-- Live changes: one notification per changed row, naming the table, the
-- event and the users party to the row, never its values.
CREATE FUNCTION internal.notify_change() RETURNS trigger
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
  END;
  PERFORM pg_notify('travik_changes',
    json_build_object('table', TG_TABLE_NAME, 'event', TG_OP, 'parties', parties)::text);
  RETURN NULL;
END
$$;
CREATE TRIGGER friend_streaks_notify AFTER INSERT OR UPDATE OR DELETE ON public.friend_streaks
  FOR EACH ROW EXECUTE FUNCTION internal.notify_change();
CREATE TRIGGER friend_requests_notify AFTER INSERT OR UPDATE OR DELETE ON public.friend_requests
  FOR EACH ROW EXECUTE FUNCTION internal.notify_change();
CREATE TRIGGER blocks_notify AFTER INSERT OR UPDATE OR DELETE ON public.blocks
  FOR EACH ROW EXECUTE FUNCTION internal.notify_change();
CREATE TRIGGER nudges_notify AFTER INSERT OR UPDATE OR DELETE ON public.nudges
  FOR EACH ROW EXECUTE FUNCTION internal.notify_change();
