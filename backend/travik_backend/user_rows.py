"""What an account made, removed: at the account's deletion, and when the
address's verified owner takes over an account that anyone could have made
(the account then stays, as new)."""
from .storage import remove_user_objects

# The account's cloud copy: decks, cards, their states, deletions and the
# daily review counts friends read.
_SYNCED = (("decks", "user_id"), ("cards", "user_id"), ("card_state", "user_id"),
           ("sync_tombstones", "user_id"), ("daily_review_marker", "user_id"))

# Everything else the account made or took part in: friends, requests both
# ways, streaks, nudges, its blocks, scores, install links. The sync clock
# stays: a device holding this account's rows has read stamps up to it.
_SOCIAL = (("friendships", "user_id"), ("friendships", "friend_id"),
           ("friend_requests", "from_user"), ("friend_requests", "to_user"),
           ("friend_streaks", "user_a"), ("friend_streaks", "user_b"),
           ("nudges", "sender"), ("nudges", "recipient"), ("blocks", "blocker"),
           ("life_drain_scores", "user_id"), ("user_installs", "user_id"))


async def remove_synced_rows(app, conn, user_id):
    """Deletes the account's objects and cloud copy."""
    await remove_user_objects(app, conn, user_id)
    for table, column in _SYNCED:
        await conn.execute(f"DELETE FROM public.{table} WHERE {column} = %s", (user_id,))


async def clear_account(app, conn, user_id):
    """Leaves the account as a new one: its cloud copy and objects, its
    friends and everything shared with them go; its profile and handle are
    those of a new account again."""
    await remove_synced_rows(app, conn, user_id)
    for table, column in _SOCIAL:
        await conn.execute(f"DELETE FROM public.{table} WHERE {column} = %s", (user_id,))
    await conn.execute(
        "UPDATE public.profiles SET display_name = NULL, birth_year = NULL, onboarding_subject = NULL,"
        " onboarding_intent_type = NULL, onboarding_intent_value = NULL, onboarding_completed_at = NULL"
        " WHERE id = %s", (user_id,))
    await conn.execute(
        "UPDATE public.handles SET handle = 'user_' || substr(replace(user_id::text, '-', ''), 1, 12),"
        " generated = true, changed_at = NULL WHERE user_id = %s", (user_id,))
