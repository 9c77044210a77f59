#!/usr/bin/python3
"""A stand-in OpenID provider for tests: publishes its keys, runs a web
sign-in that consents at once, and mints ID tokens on request.

    openid_standin.py --ready-file F

F receives {"url": "http://127.0.0.1:<port>"} once the server listens.
  GET  /jwks                      the public signing key
  GET  /authorize?redirect_uri&state&nonce&client_id
                                  redirects back at once with a one-use code
  POST /token  (form: code, client_id)
                                  {"id_token": ...} for that code
  POST /mint   {"aud", "sub", "email", "nonce", "expires_in", "iss", "foreign_key"}
                                  {"id_token": ...}; "foreign_key" signs with a key not published
"""
import argparse
import asyncio
import json
import os
import secrets
import signal
import time
import urllib.parse

import jwt
from aiohttp import web
from cryptography.hazmat.primitives.asymmetric import rsa

KEY_ID = "standin-1"
SUBJECT = "apple-subject-1"
EMAIL = "apple-user@example.org"


def make_app():
    app = web.Application()
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    foreign = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    codes = {}

    def issuer(request):
        return f"http://{request.host}"

    def sign(claims, use_foreign=False):
        return jwt.encode(claims, foreign if use_foreign else key, algorithm="RS256", headers={"kid": KEY_ID})

    async def jwks(request):
        public = json.loads(jwt.algorithms.RSAAlgorithm.to_jwk(key.public_key()))
        public.update(kid=KEY_ID, use="sig", alg="RS256")
        return web.json_response({"keys": [public]})

    async def authorize(request):
        query = request.rel_url.query
        code = secrets.token_urlsafe(16)
        codes[code] = {"nonce": query.get("nonce"), "aud": query.get("client_id")}
        target = query["redirect_uri"] + "?" + urllib.parse.urlencode({"code": code, "state": query.get("state", "")})
        raise web.HTTPFound(target)

    async def token(request):
        form = await request.post()
        grant = codes.pop(form.get("code", ""), None)
        if grant is None or grant["aud"] != form.get("client_id"):
            return web.json_response({"error": "invalid_grant"}, status=400)
        now = int(time.time())
        return web.json_response({"id_token": sign({
            "iss": issuer(request), "aud": grant["aud"], "sub": SUBJECT, "email": EMAIL, "email_verified": "true",
            "nonce": grant["nonce"], "iat": now, "exp": now + 600})})

    async def mint(request):
        body = await request.json()
        now = int(time.time())
        claims = {"iss": body.get("iss", issuer(request)), "aud": body["aud"], "sub": body.get("sub", "google-1"),
                  "email": body.get("email", "google-user@example.org"), "email_verified": True,
                  "iat": now, "exp": now + int(body.get("expires_in", 600))}
        if body.get("nonce") is not None:
            claims["nonce"] = body["nonce"]
        return web.json_response({"id_token": sign(claims, bool(body.get("foreign_key")))})

    app.router.add_get("/jwks", jwks)
    app.router.add_get("/authorize", authorize)
    app.router.add_post("/token", token)
    app.router.add_post("/mint", mint)
    return app


async def serve(ready_file):
    runner = web.AppRunner(make_app(), access_log=None)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    with open(ready_file + ".part", "w") as out:
        json.dump({"url": f"http://127.0.0.1:{port}"}, out)
    os.replace(ready_file + ".part", ready_file)
    stop = asyncio.Event()
    for signum in (signal.SIGTERM, signal.SIGINT):
        asyncio.get_running_loop().add_signal_handler(signum, stop.set)
    await stop.wait()
    await runner.cleanup()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--ready-file", required=True)
    asyncio.run(serve(parser.parse_args().ready_file))
