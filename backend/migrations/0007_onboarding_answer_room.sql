-- The first run keeps its answers to 280 characters as a reader counts
-- them; one of those may be several code points (a flag, an accented
-- letter built from parts), and the subject also carries its "curated:" or
-- "other:" prefix. The earlier bounds refused such answers whole.
ALTER TABLE public.profiles DROP CONSTRAINT profiles_onboarding_subject_check;
ALTER TABLE public.profiles ADD CONSTRAINT profiles_onboarding_subject_check
  CHECK (length(onboarding_subject) <= 4000);
ALTER TABLE public.profiles DROP CONSTRAINT profiles_onboarding_intent_value_check;
ALTER TABLE public.profiles ADD CONSTRAINT profiles_onboarding_intent_value_check
  CHECK (length(onboarding_intent_value) <= 4000);
