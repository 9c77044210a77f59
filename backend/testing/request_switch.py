"""For tests only: a log of every request and a switch that fails or holds
chosen ones. The server installs it when its settings carry
"testing": {"request_log": FILE, "switch": FILE}; nothing else turns it on.

The log is one JSON object a line: method, path, query, the number of rows
of a JSON-array body, the body itself (up to 256 KiB), the status, and the
start and end times (seconds, monotonic), from which a test reads the
requests in flight at once.

The switch file holds a JSON list of rules, read again at every request:
  {"method": "POST", "path": "/rest/v1/cards", "action": "fail",
   "status": 503, "code": "XX000", "message": "...", "times": 2, "skip": 0}
  {"path": "/storage/v1/object/", "action": "hold"}
A rule matches a request whose method (when given) is equal and whose path
begins with "path". "skip" lets that many matching requests through first;
"times" bounds how many it then catches (all when absent). "fail" answers
the given status with {"code", "message"}; "hold" keeps the request waiting
until the rule leaves the file."""
import asyncio
import json
import time

from aiohttp import web

_BODY_LOGGED = 256 * 1024


def _rules(path):
    try:
        with open(path) as source:
            rules = json.load(source)
    except (OSError, ValueError):
        return []
    return rules if isinstance(rules, list) else []


def _key(rule):
    return json.dumps(rule, sort_keys=True)


def _matches(rule, request):
    if rule.get("method") and rule["method"] != request.method:
        return False
    return request.path.startswith(rule.get("path", ""))


def request_switch(options):
    log_path = options.get("request_log")
    switch_path = options.get("switch")
    seen = {}  # rule -> matching requests so far

    def caught(request):
        for rule in _rules(switch_path) if switch_path else []:
            if not _matches(rule, request):
                continue
            key = _key(rule)
            count = seen.get(key, 0)
            seen[key] = count + 1
            skip = int(rule.get("skip", 0))
            if count < skip:
                continue
            times = rule.get("times")
            if times is not None and count - skip >= int(times):
                continue
            return rule
        return None

    async def held(rule):
        key = _key(rule)
        while any(_key(r) == key for r in _rules(switch_path)):
            await asyncio.sleep(0.05)

    def write(entry):
        if not log_path:
            return
        line = json.dumps(entry) + "\n"
        with open(log_path, "a") as out:
            out.write(line)

    @web.middleware
    async def middleware(request, handler):
        started = time.monotonic()
        rule = caught(request)
        status = 0
        try:
            if rule and rule.get("action") == "hold":
                write({"event": "held", "method": request.method, "path": request.path})
                await held(rule)
            if rule and rule.get("action") == "fail":
                response = web.json_response({"code": rule.get("code", "XX000"),
                                              "message": rule.get("message", "failed by the test switch")},
                                             status=int(rule.get("status", 503)))
            else:
                response = await handler(request)
            status = response.status
            return response
        finally:
            body = request.get("raw_body", b"")
            rows = None
            try:
                parsed = json.loads(body) if body else None
                if isinstance(parsed, list):
                    rows = len(parsed)
            except ValueError:
                pass
            write({"method": request.method, "path": request.path, "query": request.query_string,
                   "rows": rows, "body": body[:_BODY_LOGGED].decode("utf-8", "replace"),
                   "size": request.content_length or 0, "status": status,
                   "start": started, "end": time.monotonic(),
                   "switched": rule.get("action") if rule else None})

    return middleware
