"""Accounts under /auth/v1: e-mail sign-up, passwords, rotating refresh tokens, mail links and sign-out."""
import html
import json
import re
import time
import urllib.parse

from aiohttp import web

from . import sign_in_lockout, tokens
from .bounds import read_json
from .db import service_transaction
from .errors import ApiError, bad_request
from .identity import claims_of

_EMAIL = re.compile(r"^[^@\s]{1,64}@[^@\s]{1,255}$")
LINK_SECONDS = 24 * 3600


def _json(body, status=200):
    return web.Response(status=status, text=json.dumps(body, default=str), content_type="application/json")


def _refuse(status, code, message):
    return ApiError(status, code, message)


def _email_of(body):
    email = (body or {}).get("email") if isinstance(body, dict) else None
    if not isinstance(email, str) or not _EMAIL.match(email.strip()):
        raise _refuse(400, "validation_failed", "a valid e-mail address is needed")
    return email.strip().lower()


def _password_of(body):
    password = body.get("password") if isinstance(body, dict) else None
    if not isinstance(password, str) or not 8 <= len(password) <= 256:
        raise _refuse(422, "weak_password", "the password must have 8 to 256 characters")
    return password


def user_json(row):
    user_id, email, confirmed_at, provider, created_at = row
    return {"id": str(user_id), "aud": "authenticated", "role": "authenticated", "email": email or "",
            "email_confirmed_at": confirmed_at.isoformat() if confirmed_at else None,
            "app_metadata": {"provider": provider, "providers": [provider]}, "user_metadata": {},
            "created_at": created_at.isoformat()}


_USER_COLUMNS = "id, email, email_confirmed_at, provider, created_at"


async def _user(conn, user_id):
    return await (await conn.execute(f"SELECT {_USER_COLUMNS} FROM auth.users WHERE id = %s", (user_id,))).fetchone()


async def issue_session(app, conn, user_row):
    """A new session for the user: an access token and its first refresh token."""
    session_id = (await (await conn.execute(
        "INSERT INTO auth.sessions (user_id) VALUES (%s) RETURNING id", (user_row[0],))).fetchone())[0]
    return await _session_tokens(app, conn, session_id, user_row)


async def _session_tokens(app, conn, session_id, user_row):
    refresh = tokens.random_token()
    await conn.execute("INSERT INTO auth.refresh_tokens (token_hash, session_id) VALUES (%s, %s)",
                       (tokens.digest(refresh), session_id))
    access, expires_at = tokens.access_token(app["settings"].jwt_secret, user_row[0], session_id, user_row[1],
                                              app["clock"]().timestamp())
    return {"access_token": access, "token_type": "bearer", "expires_in": tokens.ACCESS_SECONDS,
            "expires_at": expires_at, "refresh_token": refresh, "user": user_json(user_row)}


async def _mail_link(app, conn, user_id, email, kind, redirect_to):
    token = tokens.random_token()
    await conn.execute("INSERT INTO auth.one_time_tokens (token_hash, user_id, kind) VALUES (%s, %s, %s)",
                       (tokens.digest(token), user_id, kind))
    query = {"token": token, "type": kind}
    if redirect_to:
        query["redirect_to"] = redirect_to
    link = app["settings"].public_url + "/auth/v1/verify?" + urllib.parse.urlencode(query)
    subject = "Confirm your Travik account" if kind == "signup" else "Reset your Travik password"
    await conn.execute("INSERT INTO auth.outbox (recipient, subject, body, user_id) VALUES (%s, %s, %s, %s)",
                       (email, subject, f"{subject}:\n\n{link}\n", user_id))


def _allowed_redirect(app, redirect_to):
    if not redirect_to:
        return None
    if redirect_to not in app["settings"].redirect_allow_list:
        raise _refuse(400, "redirect_not_allowed", "redirect_to is not on the allow-list")
    return redirect_to


async def signup(request):
    app = request.app
    body = await read_json(request)
    email, password = _email_of(body), _password_of(body)
    redirect_to = _allowed_redirect(app, request.rel_url.query.get("redirect_to"))
    autoconfirm = app["settings"].autoconfirm
    async with service_transaction(app["pool"]) as conn:
        existing = await (await conn.execute(
            f"SELECT {_USER_COLUMNS} FROM auth.users WHERE lower(email) = %s", (email,))).fetchone()
        if existing is not None:
            raise _refuse(422, "user_already_exists", "User already registered")
        row = await (await conn.execute(
            "INSERT INTO auth.users (email, encrypted_password, email_confirmed_at, email_confirmed_by)"
            f" VALUES (%s, %s, CASE WHEN %s THEN now() END, CASE WHEN %s THEN 'auto' END) RETURNING {_USER_COLUMNS}",
            (email, tokens.hash_password(password), autoconfirm, autoconfirm))).fetchone()
        if autoconfirm:
            return _json(await issue_session(app, conn, row))
        await _mail_link(app, conn, row[0], email, "signup", redirect_to)
        return _json(user_json(row))


async def resend(request):
    app = request.app
    body = await read_json(request)
    email = _email_of(body)
    if body.get("type", "signup") != "signup":
        raise bad_request("only sign-up confirmations are resent", "validation_failed")
    async with service_transaction(app["pool"]) as conn:
        row = await (await conn.execute(
            "SELECT id FROM auth.users WHERE lower(email) = %s AND email_confirmed_at IS NULL", (email,))).fetchone()
        if row is not None:
            await _mail_link(app, conn, row[0], email, "signup", None)
    return _json({})


async def recover(request):
    app = request.app
    body = await read_json(request)
    email = _email_of(body)
    async with service_transaction(app["pool"]) as conn:
        row = await (await conn.execute("SELECT id FROM auth.users WHERE lower(email) = %s", (email,))).fetchone()
        if row is not None:
            await _mail_link(app, conn, row[0], email, "recovery", None)
    # The same answer whether or not the address has an account.
    return _json({})


def only_looks(request):
    """Whether the request only looks: a HEAD, as mail scanners send to check a
    link. It is answered as the page would be, but uses nothing up, starts no
    session and carries no token. (No route here answers OPTIONS: those get
    405 before any handler runs.)"""
    return request.method == "HEAD"


_LIVE_LINK = ("token_hash = %s AND kind = %s AND used_at IS NULL"
              " AND created_at > now() - make_interval(secs => %s)")


async def _use_link(conn, token, kind, spend=True):
    """The user a mailed link of `kind` serves, using it up (it serves once)
    unless `spend` is false; none for a link that is used, expired or unknown."""
    values = (tokens.digest(token or ""), kind, LINK_SECONDS)
    if spend:
        statement = f"UPDATE auth.one_time_tokens SET used_at = now() WHERE {_LIVE_LINK} RETURNING user_id"
    else:
        statement = f"SELECT user_id FROM auth.one_time_tokens WHERE {_LIVE_LINK}"
    row = await (await conn.execute(statement, values)).fetchone()
    return None if row is None else row[0]


def _page(title, text, form="", status=200):
    return web.Response(status=status,
                        text=f"<!doctype html><meta charset=utf-8><title>{html.escape(title)}</title>"
                             f"<h1>{html.escape(title)}</h1><p>{html.escape(text)}</p>{form}",
                        content_type="text/html", headers={"Content-Security-Policy": "default-src 'none'"})


def _link_gone():
    """The answer to a mailed link that no longer works, read by a person in a
    browser: a plain page, refused (403) as before."""
    return _page("This link no longer works",
                 "It was already used, or it has expired. Sign in to Travik, or ask it to send you a new link.",
                 status=403)


async def verify(request):
    """A mail link: confirms the account, or opens the password reset page.
    Only the browser's GET confirms: a HEAD says whether the link works."""
    app = request.app
    query = request.rel_url.query
    kind, token = query.get("type"), query.get("token", "")
    if kind == "recovery":
        async with service_transaction(app["pool"]) as conn:
            if await _use_link(conn, token, "recovery", spend=False) is None:
                return _link_gone()
        form = ('<form method=post action="reset"><input type=hidden name=token value="%s">'
                '<label>New password <input type=password name=password minlength=8 required></label>'
                '<button>Set password</button></form>' % html.escape(token, quote=True))
        return _page("Reset your password", "Choose a new password of at least 8 characters.", form)
    if kind != "signup":
        raise bad_request("unknown link type", "validation_failed")
    redirect_to = _allowed_redirect(app, query.get("redirect_to"))
    if only_looks(request):
        async with service_transaction(app["pool"]) as conn:
            if await _use_link(conn, token, "signup", spend=False) is None:
                return _link_gone()
        return _page("Confirm your Travik account", "Open this link in your browser to confirm your account.")
    async with service_transaction(app["pool"]) as conn:
        user_id = await _use_link(conn, token, "signup")
        if user_id is None:
            return _link_gone()
        await conn.execute("UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()),"
                           " email_confirmed_by = 'link' WHERE id = %s", (user_id,))
        session = await issue_session(app, conn, await _user(conn, user_id))
    if redirect_to:
        fragment = urllib.parse.urlencode({k: session[k] for k in
                                           ("access_token", "refresh_token", "expires_in", "token_type")})
        raise web.HTTPFound(redirect_to + "#" + fragment)
    return _page("Account confirmed", "You can now sign in to Travik.")


async def reset(request):
    app = request.app
    form = await request.post()
    password = _password_of({"password": form.get("password")})
    async with service_transaction(app["pool"]) as conn:
        user_id = await _use_link(conn, form.get("token", ""), "recovery")
        if user_id is None:
            return _link_gone()
        # The mailed link proves the address, and the new password is its owner's.
        await conn.execute("UPDATE auth.users SET encrypted_password = %s, password_set_by_owner = true,"
                           " email_confirmed_at = coalesce(email_confirmed_at, now()), email_confirmed_by = 'link'"
                           " WHERE id = %s", (tokens.hash_password(password), user_id))
        await sign_in_lockout.clear(conn, user_id)
        await conn.execute("DELETE FROM auth.sessions WHERE user_id = %s", (user_id,))
    return _page("Password changed", "Sign in to Travik with your new password.")


async def _password_grant(app, body, request):
    email = _email_of(body)
    password = body.get("password") if isinstance(body.get("password"), str) else ""
    source = sign_in_lockout.source_of(request, app["settings"].trusted_proxies)
    now = app["clock"]()
    async with service_transaction(app["pool"]) as conn:
        row = await (await conn.execute(
            f"SELECT {_USER_COLUMNS}, encrypted_password FROM auth.users WHERE lower(email) = %s FOR UPDATE",
            (email,))).fetchone()
        if row is not None and await sign_in_lockout.locked(conn, row[0], source, now):
            raise _refuse(429, "over_request_rate_limit", "too many sign-in attempts; try again later")
        if row is None or not tokens.check_password(password, row[5]):
            if row is not None:
                await sign_in_lockout.record_failure(conn, row[0], source, now)
            failure = _refuse(400, "invalid_credentials", "Invalid login credentials")
        elif row[2] is None:
            failure = _refuse(400, "email_not_confirmed", "Email not confirmed")
        else:
            await sign_in_lockout.clear(conn, row[0], source)
            return await issue_session(app, conn, row[:5])
    raise failure


async def _refresh_grant(app, body, request):
    token = body.get("refresh_token")
    if not isinstance(token, str) or not token:
        raise _refuse(400, "validation_failed", "refresh_token is needed")
    async with service_transaction(app["pool"]) as conn:
        row = await (await conn.execute(
            "SELECT r.session_id, r.revoked, s.user_id FROM auth.refresh_tokens r"
            " JOIN auth.sessions s ON s.id = r.session_id WHERE r.token_hash = %s FOR UPDATE OF r",
            (tokens.digest(token),))).fetchone()
        if row is not None and row[1]:
            # A used token presented again: someone holds a copy; the session ends.
            await conn.execute("DELETE FROM auth.sessions WHERE id = %s", (row[0],))
        if row is None or row[1]:
            failure = _refuse(400, "refresh_token_not_found", "Invalid Refresh Token")
        else:
            await conn.execute("UPDATE auth.refresh_tokens SET revoked = true WHERE token_hash = %s",
                               (tokens.digest(token),))
            return await _session_tokens(app, conn, row[0], await _user(conn, row[2]))
    raise failure


async def token(request):
    app = request.app
    body = await read_json(request) or {}
    if not isinstance(body, dict):
        raise bad_request("the body is a JSON object", "validation_failed")
    grant = request.rel_url.query.get("grant_type")
    grants = {"password": _password_grant, "refresh_token": _refresh_grant}
    grants.update(app["extra_grants"])
    if grant not in grants:
        raise _refuse(400, "unsupported_grant_type", "unsupported grant_type")
    return _json(await grants[grant](app, body, request))


async def user(request):
    claims = await claims_of(request.app, request)
    if claims.get("role") != "authenticated":
        raise _refuse(401, "no_authorization", "sign in first")
    async with service_transaction(request.app["pool"]) as conn:
        return _json(user_json(await _user(conn, claims["sub"])))


async def logout(request):
    """Ends the caller's session (local), all of the user's sessions (global,
    the default) or all but the caller's (others)."""
    claims = await claims_of(request.app, request)
    if claims.get("role") != "authenticated":
        raise _refuse(401, "no_authorization", "sign in first")
    scope = request.rel_url.query.get("scope", "global")
    statements = {
        "global": ("DELETE FROM auth.sessions WHERE user_id = %s", (claims["sub"],)),
        "local": ("DELETE FROM auth.sessions WHERE id = %s", (claims["session_id"],)),
        "others": ("DELETE FROM auth.sessions WHERE user_id = %s AND id <> %s", (claims["sub"], claims["session_id"])),
    }
    if scope not in statements:
        raise bad_request("scope is global, local or others", "validation_failed")
    async with service_transaction(request.app["pool"]) as conn:
        await conn.execute(*statements[scope])
    return web.Response(status=204)


async def sign_in_settings(request):
    """Which sign-in methods this server can complete, so the app offers only those."""
    settings = request.app["settings"]
    apple = settings.apple
    return _json({"external": {
        "email": True,
        "apple": bool(apple.get("authorize_url") and apple.get("token_url") and apple.get("client_id")),
        "google": bool(settings.google.get("client_ids")),
    }})


def routes():
    return [
        web.get("/auth/v1/settings", sign_in_settings),
        web.post("/auth/v1/signup", signup),
        web.post("/auth/v1/token", token),
        web.post("/auth/v1/logout", logout),
        web.get("/auth/v1/user", user),
        web.post("/auth/v1/resend", resend),
        web.post("/auth/v1/recover", recover),
        web.get("/auth/v1/verify", verify),
        web.post("/auth/v1/reset", reset),
    ]
