"""Refusals as the client reads them: an HTTP status and a JSON body with a code and a message."""
import json

from aiohttp import web

# PostgreSQL error codes and the HTTP status they answer with.
_STATUS_BY_CODE = {
    "42501": 403,  # insufficient_privilege, row-level security
    "23505": 409,  # unique_violation
    "23503": 409,  # foreign_key_violation
    "P0002": 404,  # no_data_found (raised by procedures)
    "42P01": 404,  # undefined_table
    "42883": 404,  # undefined_function
    "57014": 503,  # query_canceled (statement timeout)
    "54000": 413,  # program_limit_exceeded
}


class ApiError(Exception):
    def __init__(self, status, code, message, extra=None):
        super().__init__(message)
        self.status = status
        self.code = code
        self.message = message
        self.extra = extra or {}

    def response(self):
        body = {"code": self.code, "message": self.message}
        body.update(self.extra)
        return web.Response(status=self.status, text=json.dumps(body), content_type="application/json")


def bad_request(message, code="42601"):
    return ApiError(400, code, message)


def from_database(error, anonymous):
    """The refusal for a PostgreSQL error; internal details stay in the server's log."""
    code = getattr(error, "sqlstate", None) or "XX000"
    diag = getattr(error, "diag", None)
    message = (diag.message_primary if diag else None) or "database error"
    status = _STATUS_BY_CODE.get(code)
    if status is None:
        status = 400 if code[:2] in ("22", "23", "P0", "42") else 500
    if code == "42501" and anonymous:
        status = 401
    if status == 500:
        message = "internal error"
    return ApiError(status, code, message)
