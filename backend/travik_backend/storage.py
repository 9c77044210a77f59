"""Objects under /storage/v1/object.

"card-media" is private: a user reads and writes only below the folder
named by their id, as the row rules of storage.objects decide; its bytes are
kept under the digest of their name, so no name ever becomes a file path.
"starter-decks" and "plugins" are public folders the operator fills on disk;
anyone reads them. Every answer carries the SHA-256 of the bytes as ETag."""
import hashlib
import os
import pathlib
import re
import tempfile
import uuid

import psycopg
from aiohttp import web

from .bounds import MAX_OBJECT
from .db import request_transaction
from .errors import ApiError, from_database
from .identity import claims_of

PRIVATE_BUCKET = "card-media"
PUBLIC_BUCKETS = ("starter-decks", "plugins")
_SEGMENT = re.compile(r"^[^\x00-\x1f\x7f/\\]{1,255}$")
_CHUNK = 64 * 1024


def clean_path(path):
    """The object name with a user-id folder folded to lower case; refuses
    empty, "." and ".." segments, control characters and long names."""
    segments = path.split("/")
    if not path or len(path) > 512 or any(s in ("", ".", "..") or not _SEGMENT.match(s) for s in segments):
        raise ApiError(400, "invalid_key", "invalid object name")
    try:
        segments[0] = str(uuid.UUID(segments[0]))
    except ValueError:
        pass
    return "/".join(segments)


def _blob_path(app, bucket, name):
    return app["settings"].storage_dir / "objects" / bucket / hashlib.sha256(name.encode("utf-8")).hexdigest()


def _not_found():
    return ApiError(404, "not_found", "Object not found")


async def _receive(app, request):
    """Streams the body into a temporary file within the size bound; returns (path, size, sha256)."""
    folder = app["settings"].storage_dir / "incoming"
    folder.mkdir(parents=True, exist_ok=True)
    if request.content_length is not None and request.content_length > MAX_OBJECT:
        raise ApiError(413, "payload_too_large", "object larger than 25 MiB")
    handle, name = tempfile.mkstemp(dir=folder)
    digest, size = hashlib.sha256(), 0
    try:
        with os.fdopen(handle, "wb") as out:
            while chunk := await request.content.read(_CHUNK):
                size += len(chunk)
                if size > MAX_OBJECT:
                    raise ApiError(413, "payload_too_large", "object larger than 25 MiB")
                digest.update(chunk)
                out.write(chunk)
    except BaseException:
        os.unlink(name)
        raise
    return pathlib.Path(name), size, digest.hexdigest()


def _private(request):
    if request.match_info["bucket"] != PRIVATE_BUCKET:
        if request.match_info["bucket"] in PUBLIC_BUCKETS:
            raise ApiError(403, "42501", "public buckets are written by the operator")
        raise ApiError(404, "not_found", "Bucket not found")
    return clean_path(request.match_info["path"])


async def upload(request):
    app = request.app
    name = _private(request)
    claims = await claims_of(app, request)
    if claims.get("role") != "authenticated":
        raise ApiError(401, "42501", "sign in first")
    replace = request.method == "PUT" or request.headers.get("x-upsert", "").lower() == "true"
    incoming, size, sha = await _receive(app, request)
    try:
        content_type = request.headers.get("Content-Type", "application/octet-stream")[:200]
        statement = ("INSERT INTO storage.objects (bucket_id, name, owner, size, sha256, content_type)"
                     " VALUES (%s, %s, %s, %s, %s, %s)")
        if replace:
            statement += (" ON CONFLICT (bucket_id, name) DO UPDATE SET size = excluded.size,"
                          " sha256 = excluded.sha256, content_type = excluded.content_type, updated_at = now()")
        try:
            async with request_transaction(app["pool"], claims) as conn:
                await conn.execute(statement, (PRIVATE_BUCKET, name, claims["sub"], size, sha, content_type))
                target = _blob_path(app, PRIVATE_BUCKET, name)
                target.parent.mkdir(parents=True, exist_ok=True)
                os.replace(incoming, target)
        except psycopg.Error as error:
            if not getattr(error, "sqlstate", None):
                raise
            if error.sqlstate == "23505":
                raise ApiError(409, "Duplicate", "The resource already exists") from None
            raise from_database(error, anonymous=False) from None
    finally:
        if incoming.exists():
            incoming.unlink()
    return web.json_response({"Key": f"{PRIVATE_BUCKET}/{name}"}, headers={"ETag": f'"{sha}"'})


async def download(request):
    app = request.app
    name = _private(request)
    claims = await claims_of(app, request)
    async with request_transaction(app["pool"], claims) as conn:
        row = await (await conn.execute(
            "SELECT sha256, content_type FROM storage.objects WHERE bucket_id = %s AND name = %s",
            (PRIVATE_BUCKET, name))).fetchone()
    if row is None:
        raise _not_found()
    return await _file_answer(request, _blob_path(app, PRIVATE_BUCKET, name), row[0], row[1])


async def remove(request):
    app = request.app
    name = _private(request)
    claims = await claims_of(app, request)
    async with request_transaction(app["pool"], claims) as conn:
        row = await (await conn.execute("DELETE FROM storage.objects WHERE bucket_id = %s AND name = %s RETURNING 1",
                                        (PRIVATE_BUCKET, name))).fetchone()
    if row is None:
        raise _not_found()
    _blob_path(app, PRIVATE_BUCKET, name).unlink(missing_ok=True)
    return web.json_response({"message": "Successfully deleted"})


_public_digests = {}


def _public_digest(path):
    stat = path.stat()
    key = (str(path), stat.st_mtime_ns, stat.st_size)
    if key not in _public_digests:
        digest = hashlib.sha256()
        with open(path, "rb") as source:
            while chunk := source.read(_CHUNK):
                digest.update(chunk)
        _public_digests[key] = digest.hexdigest()
    return _public_digests[key]


async def download_public(request):
    bucket = request.match_info["bucket"]
    if bucket not in PUBLIC_BUCKETS:
        raise _not_found()
    name = clean_path(request.match_info["path"])
    root = (request.app["settings"].storage_dir / "public" / bucket).resolve()
    path = (root / name).resolve()
    if root not in path.parents or not path.is_file():
        raise _not_found()
    content_type = "application/json" if path.suffix == ".json" else "application/octet-stream"
    return await _file_answer(request, path, _public_digest(path), content_type)


async def _file_answer(request, path, sha, content_type):
    etag = f'"{sha}"'
    if request.headers.get("If-None-Match") == etag:
        return web.Response(status=304, headers={"ETag": etag})
    try:
        source = open(path, "rb")
    except OSError:
        raise _not_found() from None
    with source:
        response = web.StreamResponse(headers={"ETag": etag, "Content-Type": content_type})
        response.content_length = os.fstat(source.fileno()).st_size
        await response.prepare(request)
        # HEAD shares the GET route and answers its headers alone: a streamed
        # answer writes whatever it is given, whatever the method.
        if request.method != "HEAD":
            while chunk := source.read(_CHUNK):
                await response.write(chunk)
        await response.write_eof()
    return response


async def remove_user_objects(app, conn, user_id):
    """Deletes a user's stored objects and their bytes (account deletion)."""
    rows = await (await conn.execute("DELETE FROM storage.objects WHERE owner = %s RETURNING bucket_id, name",
                                     (user_id,))).fetchall()
    for bucket, name in rows:
        _blob_path(app, bucket, name).unlink(missing_ok=True)


def install(app):
    app.router.add_get(r"/storage/v1/object/public/{bucket}/{path:.+}", download_public)
    app.router.add_post(r"/storage/v1/object/{bucket}/{path:.+}", upload)
    app.router.add_put(r"/storage/v1/object/{bucket}/{path:.+}", upload)
    app.router.add_get(r"/storage/v1/object/{bucket}/{path:.+}", download)
    app.router.add_delete(r"/storage/v1/object/{bucket}/{path:.+}", remove)
