"""Live changes over /realtime/v1/websocket in Phoenix v1 frames.

Triggers send one notification per changed row naming its table, the event
and the users party to it; a socket hears it only when its user is among
them and it joined a channel that watches the table. No row values travel.
A socket whose session has ended (its user signed out, or the session was
ended for them) is closed at the next delivery instead of hearing it."""
import asyncio
import contextlib
import json
import logging
import uuid

import psycopg
from aiohttp import WSCloseCode, WSMsgType, web

from .errors import ApiError
from .identity import claims_of

log = logging.getLogger("travik.realtime")

CHANNELS = {
    "friend_streaks_personal": {"friend_streaks", "friend_requests", "blocks", "daily_review_marker"},
    "nudges_inbox": {"nudges"},
}
MAX_FRAME = 64 * 1024
IDLE_SECONDS = 60
MAX_JOINS = len(CHANNELS)


class _Bearer:
    """Enough of a request for claims_of: one bearer token."""

    def __init__(self, token):
        self.headers = {"Authorization": "Bearer " + token} if token else {}


class Socket:
    def __init__(self, ws):
        self.ws = ws
        self.user = None
        self.session = None  # the session of the last accepted join
        self.topics = {}  # topic -> channel name

    async def send(self, topic, event, payload, ref=None):
        if not self.ws.closed:
            await self.ws.send_str(json.dumps({"topic": topic, "event": event, "payload": payload, "ref": ref}))

    async def reply(self, frame, status, response=None):
        await self.send(frame["topic"], "phx_reply", {"status": status, "response": response or {}}, frame.get("ref"))


async def _join(app, socket, frame):
    topic = frame["topic"]
    channel = topic.removeprefix("realtime:")
    if channel not in CHANNELS:
        return await socket.reply(frame, "error", {"reason": "unknown channel"})
    if topic not in socket.topics and len(socket.topics) >= MAX_JOINS:
        return await socket.reply(frame, "error", {"reason": "too many channels"})
    payload = frame.get("payload") if isinstance(frame.get("payload"), dict) else {}
    token = payload.get("access_token") or socket.token
    try:
        claims = await claims_of(app, _Bearer(token if isinstance(token, str) else ""))
    except ApiError as error:
        return await socket.reply(frame, "error", {"reason": error.message})
    if claims.get("role") != "authenticated":
        return await socket.reply(frame, "error", {"reason": "sign in first"})
    async with app["pool"].connection() as conn:
        allowed = (await (await conn.execute("SELECT internal.social_open(%s)", (claims["sub"],))).fetchone())[0]
    if not allowed:
        return await socket.reply(frame, "error", {"reason": "friends are not available on this account"})
    if socket.user not in (None, claims["sub"]):
        return await socket.reply(frame, "error", {"reason": "one user per connection"})
    socket.user = claims["sub"]
    socket.session = str(uuid.UUID(str(claims["session_id"])))
    socket.topics[topic] = channel
    await socket.reply(frame, "ok", {"postgres_changes": [{"table": t} for t in sorted(CHANNELS[channel])]})


async def websocket(request):
    app = request.app
    ws = web.WebSocketResponse(max_msg_size=MAX_FRAME, heartbeat=None)
    await ws.prepare(request)
    socket = Socket(ws)
    socket.token = request.rel_url.query.get("access_token", "")
    app["sockets"].add(socket)
    try:
        while True:
            try:
                message = await ws.receive(timeout=IDLE_SECONDS)
            except asyncio.TimeoutError:
                break
            if message.type != WSMsgType.TEXT:
                break
            try:
                frame = json.loads(message.data)
            except (ValueError, RecursionError):
                break
            if not isinstance(frame, dict) or not isinstance(frame.get("topic"), str) or len(frame["topic"]) > 200:
                break
            event = frame.get("event")
            if frame["topic"] == "phoenix" and event == "heartbeat":
                await socket.reply(frame, "ok")
            elif event == "phx_join":
                await _join(app, socket, frame)
            elif event == "phx_leave":
                socket.topics.pop(frame["topic"], None)
                await socket.reply(frame, "ok")
            elif event == "access_token":
                token = (frame.get("payload") or {}).get("access_token")
                socket.token = token if isinstance(token, str) else ""
            else:
                await socket.reply(frame, "error", {"reason": "unknown event"})
    finally:
        app["sockets"].discard(socket)
        await ws.close()
    return ws


async def _live_sessions(app, sessions):
    if not sessions:
        return set()
    async with app["pool"].connection() as conn:
        rows = await (await conn.execute("SELECT id::text FROM auth.sessions WHERE id = ANY(%s::uuid[])",
                                         (sorted(sessions),))).fetchall()
    return {row[0] for row in rows}


def _close_ended(app, socket):
    """Closes a socket whose session has ended; it hears nothing from now on.
    The closing handshake runs on its own, so a slow client holds up no delivery."""
    socket.topics.clear()

    async def close():
        with contextlib.suppress(ConnectionError, RuntimeError):
            await socket.ws.close(code=WSCloseCode.POLICY_VIOLATION, message=b"session ended")

    task = asyncio.create_task(close())
    app["closing"].add(task)
    task.add_done_callback(app["closing"].discard)


async def _deliver(app, notice):
    table, parties = notice.get("table"), set(notice.get("parties") or [])
    listeners = [s for s in list(app["sockets"]) if s.user in parties and s.topics]
    live = await _live_sessions(app, {s.session for s in listeners})
    for socket in listeners:
        if socket.session not in live:
            _close_ended(app, socket)
            continue
        for topic, channel in list(socket.topics.items()):
            if table in CHANNELS[channel]:
                payload = {"data": {"schema": "public", "table": table, "type": notice.get("event")}, "ids": []}
                with contextlib.suppress(ConnectionError, RuntimeError):
                    await socket.send(topic, "postgres_changes", payload)


async def _listen(app):
    while True:
        try:
            async with await psycopg.AsyncConnection.connect(app["settings"].dsn, autocommit=True) as conn:
                await conn.execute("LISTEN travik_changes")
                app["listening"].set()
                async for notify in conn.notifies():
                    try:
                        notice = json.loads(notify.payload)
                    except ValueError:
                        continue
                    await _deliver(app, notice)
        except asyncio.CancelledError:
            raise
        except Exception:  # the database went away; listen again shortly
            log.exception("live changes interrupted")
            await asyncio.sleep(1)


async def _start(app):
    app["listener"] = asyncio.create_task(_listen(app))
    await asyncio.wait_for(app["listening"].wait(), 10)


async def _stop(app):
    app["listener"].cancel()
    with contextlib.suppress(asyncio.CancelledError):
        await app["listener"]
    for socket in list(app["sockets"]):
        await socket.ws.close()


def install(app):
    app["sockets"] = set()
    app["closing"] = set()  # closings of sockets whose session ended, kept until done
    app["listening"] = asyncio.Event()
    app.router.add_get("/realtime/v1/websocket", websocket)
    app["on_ready"].append(_start)
    app["on_stop"].append(_stop)
