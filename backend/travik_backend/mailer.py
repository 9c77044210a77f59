"""Sends the outbox by SMTP when the settings name a server; without one the
mail stays in auth.outbox for the operator (and the tests) to read."""
import asyncio
import contextlib
import email.message
import logging
import smtplib

from .db import service_transaction

log = logging.getLogger("travik.mailer")
POLL_SECONDS = 5


def _send(settings, recipient, subject, body):
    message = email.message.EmailMessage()
    message["From"] = settings["from"]
    message["To"] = recipient
    message["Subject"] = subject
    message.set_content(body)
    with smtplib.SMTP(settings["host"], int(settings.get("port", 587)), timeout=30) as smtp:
        if settings.get("starttls", True):
            smtp.starttls()
        if settings.get("user"):
            smtp.login(settings["user"], settings.get("password", ""))
        smtp.send_message(message)


async def _drain(app):
    settings = app["settings"].smtp
    while True:
        try:
            async with service_transaction(app["pool"]) as conn:
                rows = await (await conn.execute(
                    "SELECT id, recipient, subject, body FROM auth.outbox WHERE sent_at IS NULL"
                    " ORDER BY id LIMIT 20 FOR UPDATE SKIP LOCKED")).fetchall()
                for row_id, recipient, subject, body in rows:
                    await asyncio.get_running_loop().run_in_executor(None, _send, settings, recipient, subject, body)
                    await conn.execute("UPDATE auth.outbox SET sent_at = now() WHERE id = %s", (row_id,))
        except asyncio.CancelledError:
            raise
        except Exception:  # the mail server is away; the rows wait for the next round
            log.exception("sending mail failed")
        await asyncio.sleep(POLL_SECONDS)


async def _start(app):
    if app["settings"].smtp.get("host"):
        app["mailer"] = asyncio.create_task(_drain(app))


async def _stop(app):
    if "mailer" in app:
        app["mailer"].cancel()
        with contextlib.suppress(asyncio.CancelledError):
            await app["mailer"]


def install(app):
    app["on_ready"].append(_start)
    app["on_stop"].append(_stop)
