-- Profiles, handles, releases and install links.
CREATE TABLE public.profiles (
  id uuid PRIMARY KEY REFERENCES auth.users ON DELETE CASCADE,
  display_name text CHECK (length(display_name) <= 100),
  birth_year text CHECK (birth_year ~ '^[0-9]{4}$'),
  onboarding_subject text CHECK (length(onboarding_subject) <= 200),
  onboarding_intent_type text CHECK (length(onboarding_intent_type) <= 100),
  onboarding_intent_value text CHECK (length(onboarding_intent_value) <= 500),
  onboarding_completed_at text CHECK (length(onboarding_completed_at) <= 40),
  created_at timestamptz NOT NULL DEFAULT now()
);

-- True when the user's birth year leaves any doubt that they are at least
-- `years` old this year. Without a birth year nothing is known to close.
CREATE FUNCTION internal.may_be_under(user_id uuid, years integer) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
  SELECT coalesce(
    (SELECT extract(year FROM now())::integer - p.birth_year::integer <= years
       FROM public.profiles p WHERE p.id = user_id AND p.birth_year IS NOT NULL),
    false)
$$;
REVOKE ALL ON FUNCTION internal.may_be_under(uuid, integer) FROM PUBLIC;

CREATE FUNCTION internal.social_open(user_id uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
  SELECT user_id IS NOT NULL AND NOT internal.may_be_under(user_id, 13)
$$;
GRANT EXECUTE ON FUNCTION internal.social_open(uuid) TO authenticated;

CREATE TABLE public.handles (
  user_id uuid PRIMARY KEY REFERENCES auth.users ON DELETE CASCADE,
  handle text NOT NULL CHECK (handle ~ '^[A-Za-z0-9_]{3,24}$'),
  generated boolean NOT NULL DEFAULT true,
  changed_at timestamptz
);
CREATE UNIQUE INDEX handles_handle_key ON public.handles (lower(handle));

-- Every new account gets a profile and a generated handle.
CREATE FUNCTION auth.on_user_created() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  INSERT INTO public.profiles (id) VALUES (NEW.id);
  INSERT INTO public.handles (user_id, handle, generated)
    VALUES (NEW.id, 'user_' || substr(replace(NEW.id::text, '-', ''), 1, 12), true);
  RETURN NEW;
END
$$;
CREATE TRIGGER users_created AFTER INSERT ON auth.users
  FOR EACH ROW EXECUTE FUNCTION auth.on_user_created();

ALTER TABLE public.profiles ENABLE ROW LEVEL SECURITY;
-- Anyone signed in reads a profile's id and display name, nothing more; the
-- owner alone writes the rest.
GRANT SELECT (id, display_name) ON public.profiles TO authenticated;
GRANT UPDATE (display_name, birth_year, onboarding_subject, onboarding_intent_type,
                      onboarding_intent_value, onboarding_completed_at) ON public.profiles TO authenticated;
GRANT INSERT (id, display_name, birth_year, onboarding_subject, onboarding_intent_type,
              onboarding_intent_value, onboarding_completed_at) ON public.profiles TO authenticated;
CREATE POLICY profiles_read ON public.profiles FOR SELECT TO authenticated USING (true);
CREATE POLICY profiles_insert ON public.profiles FOR INSERT TO authenticated WITH CHECK (id = auth.uid());
CREATE POLICY profiles_update ON public.profiles FOR UPDATE TO authenticated
  USING (id = auth.uid()) WITH CHECK (id = auth.uid());

CREATE TABLE public.app_releases (
  id bigserial PRIMARY KEY,
  channel text NOT NULL,
  build text NOT NULL,
  short_version text NOT NULL,
  release_notes_html text,
  is_minimum_required boolean NOT NULL DEFAULT false,
  is_published boolean NOT NULL DEFAULT false,
  published_at timestamptz
);
ALTER TABLE public.app_releases ENABLE ROW LEVEL SECURITY;
GRANT SELECT ON public.app_releases TO anon, authenticated;
CREATE POLICY app_releases_published ON public.app_releases FOR SELECT USING (is_published);

CREATE TABLE public.user_installs (
  install_id text PRIMARY KEY CHECK (length(install_id) BETWEEN 1 AND 64),
  user_id uuid REFERENCES auth.users ON DELETE CASCADE,
  creator_slug text CHECK (length(creator_slug) <= 100),
  linked_at timestamptz,
  attributed_at timestamptz
);
ALTER TABLE public.user_installs ENABLE ROW LEVEL SECURITY;

CREATE FUNCTION public.link_user_install(p_install_id text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  IF auth.uid() IS NULL THEN
    RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
  END IF;
  INSERT INTO public.user_installs (install_id, user_id, linked_at)
    VALUES (p_install_id, auth.uid(), now())
    ON CONFLICT (install_id) DO UPDATE SET user_id = auth.uid(), linked_at = now()
    WHERE user_installs.user_id IS NULL OR user_installs.user_id = auth.uid();
END
$$;
REVOKE ALL ON FUNCTION public.link_user_install(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.link_user_install(text) TO authenticated;

-- The first creator to bring an install keeps it.
CREATE FUNCTION public.attribute_creator_install(p_install_id text, p_creator_slug text) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
  INSERT INTO public.user_installs (install_id, creator_slug, attributed_at)
    VALUES (p_install_id, p_creator_slug, now())
    ON CONFLICT (install_id) DO UPDATE SET creator_slug = excluded.creator_slug, attributed_at = now()
    WHERE user_installs.creator_slug IS NULL
$$;
REVOKE ALL ON FUNCTION public.attribute_creator_install(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.attribute_creator_install(text, text) TO anon, authenticated;
