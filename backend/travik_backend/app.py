"""The HTTP and WebSocket server: routing, the request transaction and error answers."""
import contextlib
import email.utils
import logging
import socket

import psycopg
from aiohttp import hdrs, web

from . import auth, catalog, rest
from .bounds import MAX_OBJECT, MAX_URL, refuse_nul_in_url
from .clock import system_clock
from .db import Pool, request_transaction
from .errors import ApiError, from_database
from .identity import claims_of

log = logging.getLogger("travik.backend")


# Linux only; elsewhere acknowledgements keep the kernel's timing.
_QUICKACK = getattr(socket, "TCP_QUICKACK", None)


@web.middleware
async def prompt_ack(request, handler):
    """Acknowledges a request's first bytes as soon as its headers are read.

    A client that writes a body in several parts with Nagle's algorithm on
    (Qt's HTTP client writes 16 KiB at a time and does) holds the last part
    until the first is acknowledged, and a kernel that has seen requests and
    answers alternate delays that acknowledgement by up to 40 ms: every
    upload over 16 KiB would wait that long."""
    if _QUICKACK is not None and request.body_exists and request.transport is not None:
        sock = request.transport.get_extra_info("socket")
        if sock is not None:
            with contextlib.suppress(OSError):
                sock.setsockopt(socket.IPPROTO_TCP, _QUICKACK, 1)
    return await handler(request)


@web.middleware
async def refusals(request, handler):
    if len(str(request.rel_url)) > MAX_URL:
        return ApiError(414, "54000", "URL too long").response()
    try:
        refuse_nul_in_url(request)
        return await handler(request)
    except ApiError as error:
        return error.response()
    except psycopg.Error as error:
        if not getattr(error, "sqlstate", None):
            log.exception("database failure")
        return from_database(error, anonymous=False).response()


async def server_date(request, response):
    """Every answer's Date reads the server's clock, the one its rules read:
    the app measures how far its own clock is from it and orders edits by it."""
    response.headers[hdrs.DATE] = email.utils.format_datetime(request.app["clock"](), usegmt=True)


def _table(request):
    table = request.app["tables"].get(request.match_info["table"])
    if table is None:
        raise ApiError(404, "42P01", f"relation {request.match_info['table']!r} does not exist")
    return table


async def _in_transaction(request, work):
    claims = await claims_of(request.app, request)
    try:
        async with request_transaction(request.app["pool"], claims) as conn:
            return await work(conn)
    except psycopg.Error as error:
        if not getattr(error, "sqlstate", None):
            raise
        raise from_database(error, anonymous=claims.get("role") != "authenticated") from None


async def table_get(request):
    table = _table(request)
    return await _in_transaction(request, lambda conn: rest.select_rows(conn, table, request))


async def table_post(request):
    table = _table(request)
    return await _in_transaction(request, lambda conn: rest.insert_rows(conn, table, request))


async def table_patch(request):
    table = _table(request)
    return await _in_transaction(request, lambda conn: rest.update_rows(conn, table, request))


async def table_delete(request):
    table = _table(request)
    return await _in_transaction(request, lambda conn: rest.delete_rows(conn, table, request))


async def rpc_post(request):
    procedure = request.app["procedures"].get(request.match_info["name"])
    if procedure is None:
        raise ApiError(404, "42883", f"function {request.match_info['name']!r} does not exist")
    return await _in_transaction(request, lambda conn: rest.call_procedure(conn, procedure, request))


async def _startup(app):
    app["pool"] = Pool(app["settings"].dsn)
    async with app["pool"].connection() as conn:
        app["tables"], app["procedures"] = await catalog.load(conn)
    for start in app["on_ready"]:
        await start(app)


async def _cleanup(app):
    for stop in app["on_stop"]:
        await stop(app)
    await app["pool"].close()


def make_app(settings):
    middlewares = [prompt_ack, refusals]
    clock = system_clock
    if settings.testing:
        # Only the test fixture's settings carry this member.
        from testing.request_switch import request_switch
        middlewares.insert(0, request_switch(settings.testing))
        if settings.testing.get("clock_file"):
            from testing.movable_clock import movable_clock
            clock = movable_clock(settings.testing["clock_file"])
    app = web.Application(middlewares=middlewares, client_max_size=MAX_OBJECT + 1,
                          handler_args={"max_line_size": MAX_URL + 64, "max_field_size": 16384})
    app["settings"] = settings
    app["clock"] = clock
    app["extra_grants"] = {}
    app["on_ready"] = []
    app["on_stop"] = []
    # Every GET route answers HEAD too, through the same handler: the server
    # sends the headers of the GET answer and leaves its body out.
    app.router.add_get(r"/rest/v1/{table:[A-Za-z0-9_]+}", table_get)
    app.router.add_post(r"/rest/v1/{table:[A-Za-z0-9_]+}", table_post)
    app.router.add_patch(r"/rest/v1/{table:[A-Za-z0-9_]+}", table_patch)
    app.router.add_delete(r"/rest/v1/{table:[A-Za-z0-9_]+}", table_delete)
    app.router.add_post(r"/rest/v1/rpc/{name:[A-Za-z0-9_]+}", rpc_post)
    app.router.add_routes(auth.routes())
    for module_name in ("storage", "functions", "realtime", "providers", "mailer"):
        module = __import__(f"travik_backend.{module_name}", fromlist=["install"])
        module.install(app)
    app.on_response_prepare.append(server_date)
    app.on_startup.append(_startup)
    app.on_cleanup.append(_cleanup)
    return app
