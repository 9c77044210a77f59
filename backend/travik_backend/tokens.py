"""Access tokens (HS256), refresh and one-time tokens (random, stored as digests) and passwords (scrypt)."""
import base64
import hashlib
import hmac
import secrets

import jwt

ACCESS_SECONDS = 3600
_SCRYPT = {"n": 2**14, "r": 8, "p": 1, "dklen": 32}


def random_token():
    return secrets.token_urlsafe(32)


def digest(token):
    return hashlib.sha256(token.encode("utf-8")).hexdigest()


def hash_password(password):
    salt = secrets.token_bytes(16)
    key = hashlib.scrypt(password.encode("utf-8"), salt=salt, maxmem=64 * 1024 * 1024, **_SCRYPT)
    return "scrypt$%d$%d$%d$%s$%s" % (_SCRYPT["n"], _SCRYPT["r"], _SCRYPT["p"],
                                     base64.b64encode(salt).decode(), base64.b64encode(key).decode())


def check_password(password, stored):
    try:
        _, n, r, p, salt, key = (stored or "").split("$")
        expected = base64.b64decode(key)
        actual = hashlib.scrypt(password.encode("utf-8"), salt=base64.b64decode(salt), n=int(n), r=int(r),
                                p=int(p), dklen=len(expected), maxmem=64 * 1024 * 1024)
    except (ValueError, TypeError):
        return False
    return hmac.compare_digest(actual, expected)


def access_token(secret, user_id, session_id, email, now):
    """A token valid for ACCESS_SECONDS from `now` (seconds, the server's clock)."""
    now = int(now)
    claims = {"sub": str(user_id), "role": "authenticated", "aud": "authenticated", "iat": now,
              "exp": now + ACCESS_SECONDS, "session_id": str(session_id), "email": email or ""}
    return jwt.encode(claims, secret, algorithm="HS256"), now + ACCESS_SECONDS


def anon_key(secret):
    return jwt.encode({"role": "anon", "iss": "travik"}, secret, algorithm="HS256")


def read_claims(secret, token, now):
    """The claims of a token this server signed, unexpired at `now` (seconds,
    the server's clock), or None."""
    try:
        claims = jwt.decode(token, secret, algorithms=["HS256"],
                            options={"verify_aud": False, "verify_exp": False, "verify_iat": False})
    except jwt.PyJWTError:
        return None
    if "exp" in claims and (not isinstance(claims["exp"], (int, float)) or claims["exp"] <= now):
        return None
    if claims.get("role") == "authenticated":
        if claims.get("aud") != "authenticated" or "exp" not in claims or "sub" not in claims:
            return None
    elif claims.get("role") != "anon":
        return None
    return claims
