-- Who confirmed an account's address: 'link' (its owner opened a link
-- mailed to it), 'provider' (a sign-in provider vouched for it) or 'auto'
-- (the server's automatic confirmation, which proves nothing about who holds
-- the mailbox). Only the first two join a provider identity to the account
-- as it is.
ALTER TABLE auth.users ADD COLUMN email_confirmed_by text
  CHECK (email_confirmed_by IN ('link', 'provider', 'auto'));
UPDATE auth.users u SET email_confirmed_by = CASE
    WHEN u.provider <> 'email' THEN 'provider'
    WHEN EXISTS (SELECT 1 FROM auth.one_time_tokens t WHERE t.user_id = u.id AND t.used_at IS NOT NULL) THEN 'link'
    ELSE 'auto'
  END
  WHERE u.email_confirmed_at IS NOT NULL;

-- Whether an account's password was chosen through a link mailed to its
-- address (a password reset): only then is it known to be the address
-- owner's. A password typed at sign-up may be anyone's, even once the owner
-- opened the confirmation mail that sign-up sent.
ALTER TABLE auth.users ADD COLUMN password_set_by_owner boolean NOT NULL DEFAULT false;

-- Wrong passwords are counted per account and per source (the client's
-- address), so a stranger's tries lock out only the stranger's source. A
-- count starts again after its lock ends and after a success.
CREATE TABLE auth.sign_in_failures (
  user_id uuid NOT NULL REFERENCES auth.users ON DELETE CASCADE,
  source text NOT NULL,
  failures integer NOT NULL,
  locked_until timestamptz,
  last_failed_at timestamptz NOT NULL,
  PRIMARY KEY (user_id, source)
);
ALTER TABLE auth.users DROP COLUMN failed_sign_ins, DROP COLUMN sign_in_locked_until;

-- Mail belongs to the account it was written for and goes with it.
ALTER TABLE auth.outbox ADD COLUMN user_id uuid REFERENCES auth.users ON DELETE CASCADE;
CREATE INDEX outbox_user_id ON auth.outbox (user_id);
UPDATE auth.outbox o SET user_id = u.id FROM auth.users u WHERE lower(u.email) = lower(o.recipient);
-- Unsent mail of accounts deleted before now.
DELETE FROM auth.outbox WHERE user_id IS NULL AND sent_at IS NULL;
