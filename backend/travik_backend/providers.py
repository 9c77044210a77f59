"""Sign-in through OpenID providers: Google's ID tokens, and Apple's web flow
whose codes are bound to the app's PKCE challenge, single use and valid for
five minutes. Every provider address is a setting."""
import base64
import hashlib
import hmac
import json
import secrets
import time
import urllib.parse

import aiohttp
import jwt
from aiohttp import web

from . import sign_in_lockout, tokens
from .auth import issue_session, only_looks, _allowed_redirect, _user, _USER_COLUMNS
from .bounds import read_json
from .db import service_transaction
from .errors import ApiError
from .user_rows import clear_account

FLOW_SECONDS = 300
_KEYS_SECONDS = 600
_MAX_PROVIDER_REPLY = 256 * 1024
_TIMEOUT = aiohttp.ClientTimeout(total=10)


def _refuse(code, message, status=400):
    return ApiError(status, code, message)


async def _fetch_json(method, url, **kwargs):
    try:
        async with aiohttp.ClientSession(timeout=_TIMEOUT) as session:
            async with session.request(method, url, **kwargs) as reply:
                raw = await reply.content.read(_MAX_PROVIDER_REPLY + 1)
                if reply.status != 200 or len(raw) > _MAX_PROVIDER_REPLY:
                    raise _refuse("provider_error", f"the provider answered {reply.status}", 502)
    except (aiohttp.ClientError, TimeoutError):
        raise _refuse("provider_error", "the provider cannot be reached", 502) from None
    try:
        return json.loads(raw)
    except (ValueError, RecursionError):
        raise _refuse("provider_error", "the provider's answer is not JSON", 502) from None


async def _signing_key(app, settings, key_id):
    cache = app["provider_keys"].setdefault(settings["jwks_url"], {"at": 0, "keys": {}})
    if key_id not in cache["keys"] or time.time() - cache["at"] > _KEYS_SECONDS:
        document = await _fetch_json("GET", settings["jwks_url"])
        keys = {}
        for entry in document.get("keys", []) if isinstance(document, dict) else []:
            if isinstance(entry, dict) and entry.get("kty") == "RSA" and isinstance(entry.get("kid"), str):
                keys[entry["kid"]] = jwt.algorithms.RSAAlgorithm.from_jwk(json.dumps(entry))
        cache.update(at=time.time(), keys=keys)
    if key_id not in cache["keys"]:
        raise _refuse("bad_id_token", "the token's signing key is unknown")
    return cache["keys"][key_id]


async def verified_claims(app, settings, id_token, audiences):
    """The claims of a provider's ID token: signature, issuer, audience and expiry checked."""
    if not isinstance(id_token, str) or len(id_token) > 16384:
        raise _refuse("bad_id_token", "an id_token is needed")
    try:
        header = jwt.get_unverified_header(id_token)
    except jwt.PyJWTError:
        raise _refuse("bad_id_token", "the id_token cannot be read") from None
    if header.get("alg") != "RS256":
        raise _refuse("bad_id_token", "the id_token must be signed with RS256")
    key = await _signing_key(app, settings, header.get("kid"))
    try:
        return jwt.decode(id_token, key, algorithms=["RS256"], audience=list(audiences), issuer=settings["issuer"],
                          options={"require": ["exp", "iat", "sub", "iss", "aud"]})
    except jwt.PyJWTError as error:
        raise _refuse("bad_id_token", f"the id_token is not valid: {error}") from None


def _nonce_matches(expected_raw, claimed):
    if not isinstance(expected_raw, str) or not isinstance(claimed, str):
        return False
    hashed = hashlib.sha256(expected_raw.encode("utf-8")).hexdigest()
    return hmac.compare_digest(claimed, hashed) or hmac.compare_digest(claimed, expected_raw)


# Ways an address counts as confirmed by whoever holds its mailbox; the
# server's automatic confirmation is not one of them.
_OWNER_CONFIRMED = ("link", "provider")


async def _provider_user(app, conn, provider, claims):
    """The account of the provider's subject; made on first sign-in, or the
    account already holding the address when the provider verified it.

    An account holding the address joins the provider identity as it is only
    when its address was confirmed by the mailbox's owner and, for a password
    account, its password was chosen through a link mailed there. A password
    typed at sign-up may be anyone's who typed the address, even once the
    owner opened the confirmation mail that sign-up sent: the owner, vouched
    for by the provider, takes the account over, and that password stops
    working with every session it opened. When the owner had confirmed the
    address, the account and its rows stay, so an owner who signed up with
    a password keeps what they stored (and sets a password again through a
    reset). When nobody had (unconfirmed, or confirmed automatically), the
    account is a stranger's as much as the owner's: the owner gets it as a
    new account, without the decks, friends, requests, streaks and nudges it
    held, so that nobody befriended through it keeps reading the owner's
    counts."""
    subject = str(claims["sub"])
    row = await (await conn.execute(
        f"SELECT {_USER_COLUMNS} FROM auth.users WHERE provider = %s AND provider_subject = %s",
        (provider, subject))).fetchone()
    if row is not None:
        return row
    email = claims.get("email") if isinstance(claims.get("email"), str) else None
    verified = claims.get("email_verified") in (True, "true")
    if email:
        existing = await (await conn.execute(
            "SELECT id, provider, email_confirmed_by, password_set_by_owner FROM auth.users"
            " WHERE lower(email) = lower(%s) FOR UPDATE",
            (email,))).fetchone()
        if existing is not None:
            user_id, holder, confirmed_by, password_set_by_owner = existing
            if not verified or (confirmed_by not in _OWNER_CONFIRMED and holder != "email"):
                # Another provider's identity holds an address nobody proved:
                # joining would let that identity in as well.
                raise _refuse("email_exists", "an account with this e-mail address exists", 422)
            if confirmed_by not in _OWNER_CONFIRMED:
                # Anyone could have made it: nothing it holds is the owner's.
                await clear_account(app, conn, user_id)
            if confirmed_by not in _OWNER_CONFIRMED or (holder == "email" and not password_set_by_owner):
                await _take_over_for_owner(conn, user_id)
            return await _user(conn, user_id)
    return await (await conn.execute(
        "INSERT INTO auth.users (email, email_confirmed_at, email_confirmed_by, provider, provider_subject)"
        f" VALUES (%s, CASE WHEN %s THEN now() END, CASE WHEN %s THEN 'provider' END, %s, %s) RETURNING {_USER_COLUMNS}",
        (email, verified, verified, provider, subject))).fetchone()


async def _take_over_for_owner(conn, user_id):
    """Gives a password account whose address nobody proved to the address's
    provider-verified owner: the password goes, and every session ends."""
    await conn.execute(
        "UPDATE auth.users SET encrypted_password = NULL, email_confirmed_at = coalesce(email_confirmed_at, now()),"
        " email_confirmed_by = 'provider' WHERE id = %s", (user_id,))
    await conn.execute("DELETE FROM auth.sessions WHERE user_id = %s", (user_id,))
    await sign_in_lockout.clear(conn, user_id)


async def id_token_grant(app, body, request):
    provider = body.get("provider")
    settings = app["settings"].google if provider == "google" else None
    if not settings or not settings.get("jwks_url"):
        raise _refuse("provider_disabled", "this provider is not enabled")
    claims = await verified_claims(app, settings, body.get("id_token"), settings.get("client_ids", []))
    if "nonce" in claims or body.get("nonce") is not None:
        if not _nonce_matches(body.get("nonce"), claims.get("nonce")):
            raise _refuse("bad_id_token", "the nonce does not match")
    async with service_transaction(app["pool"]) as conn:
        return await issue_session(app, conn, await _provider_user(app, conn, provider, claims))


def _challenge_of(verifier):
    return base64.urlsafe_b64encode(hashlib.sha256(verifier.encode("ascii")).digest()).rstrip(b"=").decode()


async def authorize(request):
    """Starts Apple's web sign-in for the app's PKCE challenge; a HEAD starts nothing."""
    app = request.app
    query = request.rel_url.query
    settings = app["settings"].apple
    if query.get("provider") != "apple" or not settings.get("authorize_url"):
        raise _refuse("provider_disabled", "this provider is not enabled")
    redirect_to = _allowed_redirect(app, query.get("redirect_to"))
    challenge = query.get("code_challenge", "")
    if redirect_to is None or query.get("code_challenge_method", "").lower() != "s256" or not 43 <= len(challenge) <= 128:
        raise _refuse("validation_failed", "redirect_to and an S256 code_challenge are needed")
    if only_looks(request):
        return web.Response(status=200)
    state = tokens.random_token()
    nonce = tokens.random_token()
    async with service_transaction(app["pool"]) as conn:
        await conn.execute(
            "INSERT INTO auth.flow_states (state_hash, provider, code_challenge, redirect_to, nonce)"
            " VALUES (%s, 'apple', %s, %s, %s)", (tokens.digest(state), challenge, redirect_to, nonce))
    target = settings["authorize_url"] + "?" + urllib.parse.urlencode({
        "client_id": settings["client_id"], "redirect_uri": app["settings"].public_url + "/auth/v1/callback",
        "response_type": "code", "scope": "email", "state": state, "nonce": nonce})
    raise web.HTTPFound(target)


_OPEN_FLOW = "state_hash = %s AND used_at IS NULL AND created_at > now() - make_interval(secs => %s)"


async def _open_flow(conn, state, spend):
    """The web sign-in `state` names while it is open: (id, redirect_to, nonce),
    spent so that it serves once unless `spend` is false."""
    values = (tokens.digest(str(state)), FLOW_SECONDS)
    if spend:
        statement = f"UPDATE auth.flow_states SET state_hash = NULL WHERE {_OPEN_FLOW} RETURNING id, redirect_to, nonce"
    else:
        statement = f"SELECT id, redirect_to, nonce FROM auth.flow_states WHERE {_OPEN_FLOW}"
    return await (await conn.execute(statement, values)).fetchone()


async def callback(request):
    """Apple sends the user back here; the app gets its own single-use code.
    A HEAD only says whether the sign-in is still open."""
    app = request.app
    values = dict(request.rel_url.query)
    if request.method == "POST":
        values.update(await request.post())
    settings = app["settings"].apple
    async with service_transaction(app["pool"]) as conn:
        flow = await _open_flow(conn, values.get("state", ""), spend=not only_looks(request))
    if flow is None:
        raise _refuse("bad_oauth_state", "the sign-in has expired or was already used")
    if only_looks(request):
        return web.Response(status=200)
    flow_id, redirect_to, nonce = flow
    answer = await _fetch_json("POST", settings["token_url"], data={
        "grant_type": "authorization_code", "code": str(values.get("code", "")), "client_id": settings["client_id"],
        "client_secret": settings.get("client_secret", ""),
        "redirect_uri": app["settings"].public_url + "/auth/v1/callback"})
    claims = await verified_claims(app, settings, answer.get("id_token") if isinstance(answer, dict) else None,
                                   [settings["client_id"]])
    if not _nonce_matches(nonce, claims.get("nonce")):
        raise _refuse("bad_id_token", "the nonce does not match")
    code = tokens.random_token()
    async with service_transaction(app["pool"]) as conn:
        user = await _provider_user(app, conn, "apple", claims)
        await conn.execute("UPDATE auth.flow_states SET code_hash = %s, user_id = %s WHERE id = %s",
                           (tokens.digest(code), user[0], flow_id))
    separator = "&" if "?" in redirect_to else "?"
    raise web.HTTPFound(redirect_to + separator + urllib.parse.urlencode({"code": code}))


async def pkce_grant(app, body, request):
    code, verifier = body.get("auth_code"), body.get("code_verifier")
    if not isinstance(code, str) or not isinstance(verifier, str) or not 43 <= len(verifier) <= 128:
        raise _refuse("validation_failed", "auth_code and code_verifier are needed")
    async with service_transaction(app["pool"]) as conn:
        flow = await (await conn.execute(
            "UPDATE auth.flow_states SET used_at = now() WHERE code_hash = %s AND used_at IS NULL"
            " AND created_at > now() - make_interval(secs => %s) RETURNING code_challenge, user_id",
            (tokens.digest(code), FLOW_SECONDS))).fetchone()
        if flow is not None and hmac.compare_digest(_challenge_of(verifier), flow[0]):
            row = await (await conn.execute(f"SELECT {_USER_COLUMNS} FROM auth.users WHERE id = %s",
                                            (flow[1],))).fetchone()
            return await issue_session(app, conn, row)
    # A used, expired, foreign or wrongly verified code; a wrong verifier
    # also spends the code.
    raise _refuse("flow_state_not_found", "the sign-in code is invalid or was already used", 404)


def install(app):
    app["provider_keys"] = {}
    app["extra_grants"].update({"id_token": id_token_grant, "pkce": pkce_grant})
    app.router.add_get("/auth/v1/authorize", authorize)
    app.router.add_get("/auth/v1/callback", callback)
    app.router.add_post("/auth/v1/callback", callback)
