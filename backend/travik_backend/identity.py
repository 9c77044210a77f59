"""Who a request comes from: the bearer token checked against live sessions."""
import uuid

from .errors import ApiError
from .tokens import read_claims


async def claims_of(app, request):
    """The request's claims; anonymous claims for the public key. Refuses a bad,
    expired or signed-out token with 401 and a deleted user's with 410."""
    header = request.headers.get("Authorization", "")
    token = header[7:].strip() if header[:7].lower() == "bearer " else request.headers.get("apikey", "")
    if not token:
        return {"role": "anon"}
    claims = read_claims(app["settings"].jwt_secret, token, app["clock"]().timestamp())
    if claims is None:
        raise ApiError(401, "invalid_token", "session expired or invalid")
    if claims["role"] == "anon":
        return {"role": "anon"}
    try:
        uuid.UUID(str(claims["sub"]))
        uuid.UUID(str(claims.get("session_id")))
    except ValueError:
        raise ApiError(401, "invalid_token", "session expired or invalid") from None
    async with app["pool"].connection() as conn:
        row = await (await conn.execute(
            "SELECT EXISTS (SELECT 1 FROM auth.users WHERE id = %s::uuid),"
            " EXISTS (SELECT 1 FROM auth.sessions WHERE id = %s::uuid AND user_id = %s::uuid)",
            (claims["sub"], claims["session_id"], claims["sub"]))).fetchone()
    if not row[0]:
        raise ApiError(410, "user_not_found", "deleted", {"error": "user_not_found"})
    if not row[1]:
        raise ApiError(401, "session_not_found", "session expired or invalid")
    return claims
