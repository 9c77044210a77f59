"""Applies the SQL files of migrations/ in name order, each once, in its own transaction.

A file's SHA-256 is recorded when it is applied; a file changed after that
stops the server, since the database no longer matches what it says."""
import hashlib
import pathlib

import psycopg

MIGRATIONS = pathlib.Path(__file__).resolve().parent.parent / "migrations"


class MigrationError(Exception):
    pass


def migrate(dsn, folder=MIGRATIONS):
    files = sorted(folder.glob("*.sql"))
    with psycopg.connect(dsn, autocommit=True) as conn:
        conn.execute(
            "CREATE TABLE IF NOT EXISTS public.schema_migrations ("
            " name text PRIMARY KEY, sha256 text NOT NULL, applied_at timestamptz NOT NULL DEFAULT now())"
        )
        conn.execute("REVOKE ALL ON public.schema_migrations FROM PUBLIC")
        applied = dict(conn.execute("SELECT name, sha256 FROM public.schema_migrations").fetchall())
        for path in files:
            text = path.read_bytes()
            digest = hashlib.sha256(text).hexdigest()
            if path.name in applied:
                if applied[path.name] != digest:
                    raise MigrationError(f"migration {path.name} changed after it was applied")
                continue
            with conn.transaction():
                conn.execute(text.decode("utf-8"))
                conn.execute("INSERT INTO public.schema_migrations (name, sha256) VALUES (%s, %s)", (path.name, digest))
