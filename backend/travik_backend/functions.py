"""Server functions under /functions/v1: account deletion and the AI gateway."""
import asyncio
import json

import aiohttp
from aiohttp import web

from .bounds import read_json
from .db import service_transaction
from .errors import ApiError
from .identity import claims_of
from .user_rows import remove_synced_rows

MAX_PROVIDER_REPLY = 32 * 1024 * 1024
PROVIDER_TIMEOUT = aiohttp.ClientTimeout(total=180, sock_read=120)


async def _signed_in(request):
    claims = await claims_of(request.app, request)
    if claims.get("role") != "authenticated":
        raise ApiError(401, "not_authenticated", "sign in first", {"error": "not_authenticated"})
    return claims


async def delete_account(request):
    """Removes the caller's account with every row and object it owns."""
    app = request.app
    claims = await _signed_in(request)
    async with service_transaction(app["pool"]) as conn:
        await remove_synced_rows(app, conn, claims["sub"])
        await conn.execute("DELETE FROM auth.users WHERE id = %s", (claims["sub"],))
    return web.json_response({"ok": True})


def _refusal(status, message):
    return ApiError(status, "gateway_error", message, {"error": message})


async def _adult(app, user_id):
    async with service_transaction(app["pool"]) as conn:
        row = await (await conn.execute("SELECT internal.may_be_under(%s, 18)", (user_id,))).fetchone()
    return not row[0]


def _chat_body(body, model):
    messages = []
    for message in body.get("messages", []):
        if not isinstance(message, dict) or not isinstance(message.get("content"), str):
            raise _refusal(400, "every message needs a role and a text content")
        images = message.get("images") or []
        if images:
            content = [{"type": "text", "text": message["content"]}] + [
                {"type": "image_url", "image_url": {"url": "data:image/png;base64," + str(image)}} for image in images]
        else:
            content = message["content"]
        messages.append({"role": str(message.get("role", "user")), "content": content})
    if not messages:
        raise _refusal(400, "messages are needed")
    upstream = {"model": model, "messages": messages}
    if isinstance(body.get("max_tokens"), int):
        upstream["max_tokens"] = body["max_tokens"]
    if isinstance(body.get("temperature"), (int, float)):
        upstream["temperature"] = body["temperature"]
    if body.get("json_mode") is True:
        upstream["response_format"] = {"type": "json_object"}
    return upstream


async def _post_upstream(settings, path, payload):
    headers = {"Content-Type": "application/json"}
    if settings.get("api_key"):
        headers["Authorization"] = "Bearer " + settings["api_key"]
    async with aiohttp.ClientSession(timeout=PROVIDER_TIMEOUT) as session:
        try:
            async with session.post(settings["base_url"].rstrip("/") + path, json=payload, headers=headers) as reply:
                raw = await reply.content.read(MAX_PROVIDER_REPLY + 1)
                if len(raw) > MAX_PROVIDER_REPLY:
                    raise _refusal(502, "the model server's answer is too large")
                if reply.status // 100 != 2:
                    raise _refusal(502, f"the model server answered {reply.status}")
        except (aiohttp.ClientError, TimeoutError) as error:
            raise _refusal(502, f"the model server cannot be reached: {type(error).__name__}") from None
    try:
        return json.loads(raw)
    except (ValueError, RecursionError):
        raise _refusal(502, "the model server's answer is not JSON") from None


def _cents(settings, input_tokens, output_tokens):
    per_million_in = float(settings.get("usd_cents_per_million_input_tokens", 0))
    per_million_out = float(settings.get("usd_cents_per_million_output_tokens", 0))
    return round((input_tokens * per_million_in + output_tokens * per_million_out) / 1_000_000)


async def ai_gateway(request):
    app = request.app
    claims = await _signed_in(request)
    settings = app["settings"].ai_gateway
    if not settings.get("base_url"):
        raise _refusal(503, "the AI gateway is not configured")
    if not await _adult(app, claims["sub"]):
        raise ApiError(403, "42501", "the AI gateway is not available on this account", {"error": "age_restricted"})
    body = await read_json(request)
    if not isinstance(body, dict):
        raise _refusal(400, "the request is a JSON object")
    model = body.get("model")
    allowed = settings.get("models")
    if not isinstance(model, str) or (allowed and model not in allowed):
        raise _refusal(400, "that model is not offered")
    if body.get("stream") is True:
        return await _stream_chat(request, settings, _chat_body(body, model), str(body.get("provider", "")))
    if body.get("kind") == "image":
        if not isinstance(body.get("prompt"), str):
            raise _refusal(400, "a prompt is needed")
        answer = await _post_upstream(settings, "/images/generations",
                                      {"model": model, "prompt": body["prompt"], "response_format": "b64_json"})
        try:
            image = answer["data"][0]["b64_json"]
        except (KeyError, IndexError, TypeError):
            raise _refusal(502, "the model server's answer has no image") from None
        return web.json_response({"image_base64": image, "mime": "image/png", "est_usd_cents": 0,
                                  "provider": str(body.get("provider", "")), "model": model})
    answer = await _post_upstream(settings, "/chat/completions", _chat_body(body, model))
    try:
        choice = answer["choices"][0]
        text = choice["message"]["content"]
        usage = answer.get("usage") or {}
        input_tokens = max(0, int(usage.get("prompt_tokens", 0)))
        output_tokens = max(0, int(usage.get("completion_tokens", 0)))
    except (KeyError, IndexError, TypeError, ValueError):
        raise _refusal(502, "the model server's answer has no message") from None
    result = {"response": text if isinstance(text, str) else "", "input_tokens": input_tokens,
              "output_tokens": output_tokens, "est_usd_cents": _cents(settings, input_tokens, output_tokens),
              "provider": str(body.get("provider", "")), "model": str(answer.get("model") or model)}
    if isinstance(choice.get("finish_reason"), str):
        result["finish_reason"] = choice["finish_reason"]
    return web.json_response(result)


MAX_STREAM_LINE = 1024 * 1024


def _event(payload):
    return b"data: " + json.dumps(payload).encode("utf-8") + b"\n\n"


async def _stream_chat(request, settings, upstream, provider):
    """Relays the model server's streamed answer as the gateway's events:
    {"type": "chunk", "text"} for each piece, then {"type": "usage", ...},
    or {"type": "error", "error"} when the model server fails midway."""
    upstream = dict(upstream, stream=True, stream_options={"include_usage": True})
    headers = {"Content-Type": "application/json", "Accept": "text/event-stream"}
    if settings.get("api_key"):
        headers["Authorization"] = "Bearer " + settings["api_key"]
    async with aiohttp.ClientSession(timeout=PROVIDER_TIMEOUT) as session:
        try:
            reply = await session.post(settings["base_url"].rstrip("/") + "/chat/completions", json=upstream,
                                       headers=headers)
        except (aiohttp.ClientError, TimeoutError) as error:
            raise _refusal(502, f"the model server cannot be reached: {type(error).__name__}") from None
        async with reply:
            if reply.status // 100 != 2:
                raise _refusal(502, f"the model server answered {reply.status}")
            response = web.StreamResponse(headers={"Content-Type": "text/event-stream", "Cache-Control": "no-cache"})
            await response.prepare(request)
            usage = {"type": "usage", "input_tokens": 0, "output_tokens": 0, "est_usd_cents": 0,
                     "model": upstream["model"], "provider": provider}
            received = 0
            try:
                while True:
                    line = await reply.content.readuntil(b"\n") if not reply.content.at_eof() else b""
                    if not line:
                        break
                    received += len(line)
                    if len(line) > MAX_STREAM_LINE or received > MAX_PROVIDER_REPLY:
                        raise ValueError("the model server's answer is too large")
                    text = line.decode("utf-8", "replace").strip()
                    if not text.startswith("data: ") or text == "data: [DONE]":
                        continue
                    try:
                        item = json.loads(text[6:])
                    except (ValueError, RecursionError):
                        continue
                    choice = (item.get("choices") or [{}])[0] if isinstance(item, dict) else {}
                    piece = (choice.get("delta") or {}).get("content") if isinstance(choice, dict) else None
                    if isinstance(piece, str) and piece:
                        await response.write(_event({"type": "chunk", "text": piece}))
                    if isinstance(choice, dict) and isinstance(choice.get("finish_reason"), str):
                        usage["finish_reason"] = choice["finish_reason"]
                    counts = item.get("usage") if isinstance(item, dict) else None
                    if isinstance(counts, dict):
                        usage["input_tokens"] = max(0, int(counts.get("prompt_tokens") or 0))
                        usage["output_tokens"] = max(0, int(counts.get("completion_tokens") or 0))
                    if isinstance(item, dict) and isinstance(item.get("model"), str):
                        usage["model"] = item["model"]
                usage["est_usd_cents"] = _cents(settings, usage["input_tokens"], usage["output_tokens"])
                await response.write(_event(usage))
            except (aiohttp.ClientError, TimeoutError, ValueError, asyncio.LimitOverrunError) as error:
                await response.write(_event({"type": "error", "error": str(error) or type(error).__name__}))
            await response.write_eof()
            return response


def install(app):
    app.router.add_post("/functions/v1/delete-account", delete_account)
    app.router.add_post("/functions/v1/ai-gateway", ai_gateway)
