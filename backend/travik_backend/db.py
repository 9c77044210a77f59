"""Connections to PostgreSQL and the one transaction each request runs in."""
import asyncio
import contextlib
import json

import psycopg
from psycopg import sql

from .bounds import STATEMENT_TIMEOUT_MS

_ROLES = {"anon", "authenticated"}


class Pool:
    """A small fixed set of connections handed out one request at a time."""

    def __init__(self, dsn, size=8):
        self._dsn = dsn
        self._size = size
        self._idle = asyncio.Queue()
        self._opened = 0
        self._lock = asyncio.Lock()

    async def _take(self):
        async with self._lock:
            if self._idle.empty() and self._opened < self._size:
                self._opened += 1
                try:
                    return await psycopg.AsyncConnection.connect(self._dsn, autocommit=True)
                except Exception:
                    self._opened -= 1
                    raise
        return await self._idle.get()

    @contextlib.asynccontextmanager
    async def connection(self):
        conn = await self._take()
        try:
            yield conn
        except BaseException:
            if conn.closed or conn.info.transaction_status != psycopg.pq.TransactionStatus.IDLE:
                await self._discard(conn)
                conn = None
            raise
        finally:
            if conn is not None:
                if conn.closed:
                    await self._discard(conn)
                else:
                    self._idle.put_nowait(conn)

    async def _discard(self, conn):
        with contextlib.suppress(Exception):
            await conn.close()
        self._opened -= 1

    async def close(self):
        while not self._idle.empty():
            conn = self._idle.get_nowait()
            with contextlib.suppress(Exception):
                await conn.close()


@contextlib.asynccontextmanager
async def request_transaction(pool, claims):
    """One transaction as the request's role, with its claims visible to auth.uid()."""
    role = (claims or {}).get("role", "anon")
    if role not in _ROLES:
        role = "anon"
    async with pool.connection() as conn:
        async with conn.transaction():
            await conn.execute(
                "SELECT set_config('request.jwt.claims', %s, true), set_config('statement_timeout', %s, true)",
                (json.dumps(claims or {"role": "anon"}), str(STATEMENT_TIMEOUT_MS)),
            )
            await conn.execute(sql.SQL("SET LOCAL ROLE {}").format(sql.Identifier(role)))
            yield conn


@contextlib.asynccontextmanager
async def service_transaction(pool):
    """One transaction as the server itself (accounts, storage bookkeeping)."""
    async with pool.connection() as conn:
        async with conn.transaction():
            await conn.execute("SELECT set_config('statement_timeout', %s, true)", (str(STATEMENT_TIMEOUT_MS),))
            yield conn
