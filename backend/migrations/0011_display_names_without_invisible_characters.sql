-- Control characters (ESC, BEL and the rest of C0 and C1), characters that
-- show nothing (zero-width spaces and joiners, the word joiner, invisible
-- operators, the byte order mark) and the line and paragraph separators
-- make a name look empty, like another name, or split it over lines. Names
-- stored with them lose them; new ones carrying them are refused.
UPDATE public.profiles
   SET display_name = nullif(btrim(regexp_replace(display_name,
         '[\u0001-\u001F\u007F-\u009F\u180E\u200B-\u200D\u2028\u2029\u2060-\u2064\uFEFF]', '', 'g')), '')
 WHERE display_name ~ '[\u0001-\u001F\u007F-\u009F\u180E\u200B-\u200D\u2028\u2029\u2060-\u2064\uFEFF]';
ALTER TABLE public.profiles ADD CONSTRAINT display_name_without_invisible_characters
  CHECK (display_name !~ '[\u0001-\u001F\u007F-\u009F\u180E\u200B-\u200D\u2028\u2029\u2060-\u2064\uFEFF]');
