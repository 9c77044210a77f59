"""Limits on what a request may carry, and the reading of JSON bodies within them."""
import json

from .errors import ApiError, bad_request

MAX_BODY = 4 * 1024 * 1024
MAX_OBJECT = 25 * 1024 * 1024
MAX_ROWS = 1000
MAX_URL = 32 * 1024
MAX_DEPTH = 100
STATEMENT_TIMEOUT_MS = 10_000


def depth_of(value):
    """Nesting depth of a decoded JSON value, walked without recursion."""
    deepest = 0
    stack = [(value, 1)]
    while stack:
        item, depth = stack.pop()
        if isinstance(item, (dict, list)):
            deepest = max(deepest, depth)
            children = item.values() if isinstance(item, dict) else item
            stack.extend((child, depth + 1) for child in children if isinstance(child, (dict, list)))
    return deepest


def _shallow_enough(raw):
    # Bracket depth outside strings, counted before decoding so a deep
    # document never reaches the recursive decoder.
    depth = 0
    in_string = False
    escaped = False
    for byte in raw:
        if in_string:
            if escaped:
                escaped = False
            elif byte == 0x5C:
                escaped = True
            elif byte == 0x22:
                in_string = False
        elif byte == 0x22:
            in_string = True
        elif byte in (0x5B, 0x7B):
            depth += 1
            if depth > MAX_DEPTH:
                return False
        elif byte in (0x5D, 0x7D):
            depth -= 1
    return True


def _nul_refusal():
    # PostgreSQL's text cannot hold NUL; such a value is the client's error,
    # refused before it reaches a statement.
    return bad_request("text may not contain the NUL character", "22021")


def refuse_nul_in_url(request):
    """Refuses a request whose path or query (decoded) holds a NUL character."""
    if "\x00" in request.path or any("\x00" in key or "\x00" in value
                                      for key, value in request.rel_url.query.items()):
        raise _nul_refusal()


def _holds_nul(value):
    """Whether any text of a decoded JSON value, member names included, holds NUL; walked without recursion."""
    stack = [value]
    while stack:
        item = stack.pop()
        if isinstance(item, str):
            if "\x00" in item:
                return True
        elif isinstance(item, dict):
            stack.extend(item.keys())
            stack.extend(item.values())
        elif isinstance(item, list):
            stack.extend(item)
    return False


async def read_json(request, limit=MAX_BODY):
    if request.content_length is not None and request.content_length > limit:
        raise ApiError(413, "54000", "request body too large")
    # A read returns what has arrived so far; gather the body up to the bound.
    chunks, size = [], 0
    while chunk := await request.content.read(64 * 1024):
        size += len(chunk)
        if size > limit:
            raise ApiError(413, "54000", "request body too large")
        chunks.append(chunk)
    raw = b"".join(chunks)
    request["raw_body"] = raw  # what the test request log records
    if not raw.strip():
        return None
    if not _shallow_enough(raw):
        raise bad_request("JSON nested too deeply", "54001")
    try:
        value = json.loads(raw)
    except (ValueError, RecursionError) as error:
        raise bad_request(f"body is not JSON: {error}", "22P02") from None
    if _holds_nul(value):
        raise _nul_refusal()
    return value
