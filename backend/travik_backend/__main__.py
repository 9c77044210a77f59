"""Runs the server: python3 -m travik_backend --config settings.json [--migrate-only] [--ready-file F]."""
import argparse
import asyncio
import json
import logging
import os
import signal
import ssl
import sys

from aiohttp import web

from . import migrate, settings as settings_module, tokens
from .app import make_app


async def serve(settings, ready_file):
    app = make_app(settings)
    runner = web.AppRunner(app, access_log=None)
    await runner.setup()
    context = None
    if settings.tls_cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(settings.tls_cert, settings.tls_key)
    site = web.TCPSite(runner, settings.host, settings.port, ssl_context=context)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    if not settings.public_url:
        scheme = "https" if context else "http"
        settings.public_url = f"{scheme}://{settings.host}:{port}"
    if ready_file:
        # Written whole under another name, then renamed, so a reader never sees half.
        temporary = ready_file + ".part"
        with open(temporary, "w") as out:
            json.dump({"port": port, "url": settings.public_url, "anon_key": tokens.anon_key(settings.jwt_secret)}, out)
        os.replace(temporary, ready_file)
    logging.info("serving on %s", settings.public_url)
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for signum in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(signum, stop.set)
    await stop.wait()
    await runner.cleanup()


def main():
    parser = argparse.ArgumentParser(prog="travik_backend")
    parser.add_argument("--config", required=True)
    parser.add_argument("--migrate-only", action="store_true")
    parser.add_argument("--ready-file")
    args = parser.parse_args()
    logging.basicConfig(level=logging.INFO, format="%(asctime)s %(levelname)s %(name)s: %(message)s")
    try:
        settings = settings_module.load(args.config)
    except (OSError, ValueError, KeyError) as error:
        print(f"travik_backend: bad settings: {error}", file=sys.stderr)
        return 2
    try:
        migrate.migrate(settings.dsn)
    except migrate.MigrationError as error:
        print(f"travik_backend: {error}", file=sys.stderr)
        return 3
    if args.migrate_only:
        return 0
    asyncio.run(serve(settings, args.ready_file))
    return 0


if __name__ == "__main__":
    sys.exit(main())
