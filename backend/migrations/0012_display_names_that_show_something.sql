-- Soft hyphens show nothing in the middle of a word ("Ad<SHY>min" reads
-- "Admin") and tag characters show nothing at all ("Bob" followed by a
-- hidden text reads "Bob"): they are taken out of every name as it is
-- written. A name left with nothing to see (empty, or only white space,
-- no-break spaces, Hangul fillers, the braille blank or characters that
-- show nothing) is no name: such names already stored become NULL, and
-- new ones are refused.
CREATE FUNCTION internal.display_name_without_hidden_text() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.display_name := regexp_replace(NEW.display_name, '[\u00AD\U000E0000-\U000E007F]', '', 'g');
  RETURN NEW;
END
$$;
CREATE TRIGGER profiles_display_name_without_hidden_text BEFORE INSERT OR UPDATE OF display_name ON public.profiles
  FOR EACH ROW EXECUTE FUNCTION internal.display_name_without_hidden_text();

UPDATE public.profiles
   SET display_name = regexp_replace(display_name, '[\u00AD\U000E0000-\U000E007F]', '', 'g')
 WHERE display_name ~ '[\u00AD\U000E0000-\U000E007F]';
UPDATE public.profiles
   SET display_name = NULL
 WHERE display_name !~ '[^\u0009-\u000D\u0020\u0085\u00A0\u1680\u2000-\u200D\u2028\u2029\u202F\u205F\u2060-\u2064\u3000\u115F\u1160\u3164\uFFA0\u2800\u180E\uFEFF]';
ALTER TABLE public.profiles ADD CONSTRAINT display_name_shows_something
  CHECK (display_name ~ '[^\u0009-\u000D\u0020\u0085\u00A0\u1680\u2000-\u200D\u2028\u2029\u202F\u205F\u2060-\u2064\u3000\u115F\u1160\u3164\uFFA0\u2800\u180E\uFEFF]');
