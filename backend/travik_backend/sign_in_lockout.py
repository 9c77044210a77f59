"""Wrong passwords lock an account out, but only for the source that sent
them: five in a row from one client address lock that address out of that
account for five minutes. Tries during a lock are refused without being
counted, so a lock never outlasts the tries that caused it; when it ends,
and after a success, the count starts again. The owner signing in from
elsewhere is never locked by a stranger's tries.

Every function takes `now` from the application's clock."""
import datetime

MAX_FAILURES = 5
LOCK_SECONDS = 300
# A source that stays quiet this long is forgotten, which also bounds the table.
FORGET_SECONDS = 24 * 3600


def source_of(request, trusted_proxies):
    """The client address a sign-in comes from: the connection's peer, or,
    when the peer is one of our own proxies, the address that proxy added
    last to X-Forwarded-For (anything before it the client could have written)."""
    peer = request.remote or ""
    if peer in trusted_proxies:
        forwarded = request.headers.get("X-Forwarded-For", "").split(",")[-1].strip()
        if forwarded:
            return forwarded[:64]
    return peer


async def locked(conn, user_id, source, now):
    """Whether `source` is locked out of the account at `now`; holds the count's row until the transaction ends."""
    row = await (await conn.execute(
        "SELECT locked_until FROM auth.sign_in_failures WHERE user_id = %s AND source = %s FOR UPDATE",
        (user_id, source))).fetchone()
    return row is not None and row[0] is not None and row[0] > now


async def record_failure(conn, user_id, source, now):
    """Counts a wrong password from `source`; the fifth in a row locks it out for LOCK_SECONDS."""
    await conn.execute("DELETE FROM auth.sign_in_failures WHERE user_id = %s AND last_failed_at < %s",
                       (user_id, now - datetime.timedelta(seconds=FORGET_SECONDS)))
    row = await (await conn.execute(
        "SELECT failures, locked_until FROM auth.sign_in_failures WHERE user_id = %s AND source = %s",
        (user_id, source))).fetchone()
    # A lock that has ended leaves nothing behind: this failure is the first of a new count.
    failures = 1 if row is None or row[1] is not None else row[0] + 1
    locked_until = now + datetime.timedelta(seconds=LOCK_SECONDS) if failures >= MAX_FAILURES else None
    await conn.execute(
        "INSERT INTO auth.sign_in_failures (user_id, source, failures, locked_until, last_failed_at)"
        " VALUES (%s, %s, %s, %s, %s) ON CONFLICT (user_id, source) DO UPDATE SET failures = EXCLUDED.failures,"
        " locked_until = EXCLUDED.locked_until, last_failed_at = EXCLUDED.last_failed_at",
        (user_id, source, failures, locked_until, now))


async def clear(conn, user_id, source=None):
    """Forgets the count of `source` after its success, or of every source (a new password)."""
    if source is None:
        await conn.execute("DELETE FROM auth.sign_in_failures WHERE user_id = %s", (user_id,))
    else:
        await conn.execute("DELETE FROM auth.sign_in_failures WHERE user_id = %s AND source = %s", (user_id, source))
