-- Marks that reorder text (right-to-left overrides, embeddings, isolates and
-- the directional marks) make a display name read as another one ("Bee
-- <RLO>evil<PDF> end" shows as "Bee live end"). Names stored with them lose
-- them; new ones carrying them are refused.
UPDATE public.profiles
   SET display_name = nullif(btrim(regexp_replace(display_name, '[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]', '', 'g')), '')
 WHERE display_name ~ '[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]';
ALTER TABLE public.profiles ADD CONSTRAINT display_name_without_direction_marks
  CHECK (display_name !~ '[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]');
