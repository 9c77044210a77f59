"""The table and procedure interface under /rest/v1: a fixed grammar translated to SQL.

Only names found in the catalogue are written into statements, always
quoted; every value is bound."""
import json
import re

from aiohttp import web
from psycopg import sql

from .bounds import MAX_ROWS, read_json
from .errors import ApiError, bad_request

_OPERATORS = {"eq": "=", "neq": "<>", "gt": ">", "gte": ">=", "lt": "<", "lte": "<="}
_RESERVED = {"select", "order", "limit", "offset", "on_conflict", "columns"}
_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]{0,62}$")


def _column(table, name):
    name = name.strip()
    if not _NAME.match(name) or name not in table.columns:
        raise bad_request(f"column {name!r} of {table.name!r} does not exist", "42703")
    return name


def _typed(table, column):
    # The type text comes from the catalogue, never from the request.
    return sql.SQL("CAST({} AS {})").format(sql.Placeholder(), sql.SQL(table.columns[column]))


def _split_list(text):
    """Items of "(a,b,"c,d")": commas separate, double quotes protect."""
    if not (text.startswith("(") and text.endswith(")")):
        raise bad_request("an 'in' list is written (a,b,...)")
    items, current, quoted, escaped, was_quoted = [], [], False, False, False
    for ch in text[1:-1]:
        if escaped:
            current.append(ch)
            escaped = False
        elif ch == "\\" and quoted:
            escaped = True
        elif ch == '"':
            quoted = not quoted
            was_quoted = True
        elif ch == "," and not quoted:
            items.append("".join(current) if was_quoted else "".join(current).strip())
            current, was_quoted = [], False
        else:
            current.append(ch)
    if quoted:
        raise bad_request("an 'in' list has an unclosed quote")
    if current or was_quoted or items:
        items.append("".join(current) if was_quoted else "".join(current).strip())
    if len(items) > MAX_ROWS:
        raise bad_request(f"an 'in' list holds at most {MAX_ROWS} values", "54000")
    return items


def parse_filters(table, query):
    """The WHERE clause and its values from the query's column=op.value pairs."""
    clauses, values = [], []
    for key, raw in query.items():
        if key in _RESERVED:
            continue
        column = _column(table, key)
        op, _, value = raw.partition(".")
        ident = sql.Identifier(column)
        if op in _OPERATORS:
            clauses.append(sql.SQL("{} {} {}").format(ident, sql.SQL(_OPERATORS[op]), _typed(table, column)))
            values.append(value)
        elif op == "in":
            items = _split_list(value)
            clauses.append(sql.SQL("{} = ANY(CAST({} AS {}[]))").format(
                ident, sql.Placeholder(), sql.SQL(table.columns[column])))
            values.append(items)
        elif op == "is":
            words = {"null": "NULL", "true": "TRUE", "false": "FALSE"}
            if value not in words:
                raise bad_request("'is' takes null, true or false")
            clauses.append(sql.SQL("{} IS {}").format(ident, sql.SQL(words[value])))
        else:
            raise bad_request(f"unknown operator {op!r}", "42883")
    where = sql.SQL(" WHERE ") + sql.SQL(" AND ").join(clauses) if clauses else sql.SQL("")
    return where, values


def parse_select(table, text):
    if text is None or text.strip() in ("", "*"):
        return None
    return [_column(table, part) for part in text.split(",")]


def parse_order(table, text):
    if not text:
        return sql.SQL("")
    terms = []
    for part in text.split(","):
        pieces = part.strip().split(".")
        column = _column(table, pieces[0])
        term = sql.SQL("{}").format(sql.Identifier(column))
        for modifier in pieces[1:]:
            words = {"asc": "ASC", "desc": "DESC", "nullsfirst": "NULLS FIRST", "nullslast": "NULLS LAST"}
            if modifier not in words:
                raise bad_request(f"unknown order {modifier!r}")
            term = term + sql.SQL(" " + words[modifier])
        terms.append(term)
    return sql.SQL(" ORDER BY ") + sql.SQL(", ").join(terms)


def _whole(text, name, low, high):
    if text is None:
        return None
    if not re.fullmatch(r"[0-9]{1,9}", text):
        raise bad_request(f"{name} must be a whole number")
    number = int(text)
    if not low <= number <= high:
        raise bad_request(f"{name} must lie between {low} and {high}")
    return number


def _prefer(request):
    words = {}
    for header in request.headers.getall("Prefer", []):
        for item in header.split(","):
            key, _, value = item.strip().partition("=")
            words[key] = value
    return words


async def _readable_columns(conn, table, wanted):
    """The columns this role may read: all asked for, or by default those granted."""
    if wanted is not None:
        return wanted
    rows = await (await conn.execute(
        "SELECT a.attname FROM pg_attribute a WHERE a.attrelid = %s::regclass AND a.attnum > 0"
        " AND NOT a.attisdropped AND has_column_privilege(a.attrelid, a.attnum, 'SELECT') ORDER BY a.attnum",
        (f"public.{table.name}",))).fetchall()
    return [row[0] for row in rows]


def _json_response(status, body_text, headers=None):
    return web.Response(status=status, body=body_text.encode("utf-8"), content_type="application/json",
                        headers=headers)


async def select_rows(conn, table, request):
    query = request.rel_url.query
    where, values = parse_filters(table, query)
    columns = await _readable_columns(conn, table, parse_select(table, query.get("select")))
    order = parse_order(table, query.get("order"))
    limit = _whole(query.get("limit"), "limit", 0, MAX_ROWS)
    offset = _whole(query.get("offset"), "offset", 0, 10**9) or 0
    target = sql.SQL("public.{}").format(sql.Identifier(table.name))
    headers = {}
    if _prefer(request).get("count") in ("exact", "planned", "estimated"):
        count_query = sql.SQL("SELECT count(*) FROM {}{}").format(target, where)
        total = (await (await conn.execute(count_query, values)).fetchone())[0]
        headers["Content-Range"] = f"*/{total}"
    listing = sql.SQL(", ").join(sql.Identifier(c) for c in columns) if columns else sql.SQL("NULL")
    statement = sql.SQL("SELECT coalesce(json_agg(r), '[]'::json)::text FROM (SELECT {} FROM {}{}{} LIMIT {} OFFSET {}) r").format(
        listing, target, where, order, sql.Literal(limit if limit is not None else MAX_ROWS), sql.Literal(offset))
    body = (await (await conn.execute(statement, values)).fetchone())[0]
    if "Content-Range" in headers:
        count = len(json.loads(body))
        total = headers["Content-Range"][2:]
        headers["Content-Range"] = f"{offset}-{offset + count - 1}/{total}" if count else f"*/{total}"
    return _json_response(200, body, headers)


async def insert_rows(conn, table, request):
    body = await read_json(request)
    rows = body if isinstance(body, list) else [body]
    if not rows or not all(isinstance(r, dict) and r for r in rows):
        raise bad_request("the body is an object or a list of objects with at least one member", "22023")
    if len(rows) > MAX_ROWS:
        raise ApiError(413, "54000", f"at most {MAX_ROWS} rows a request")
    prefer = _prefer(request)
    resolution = prefer.get("resolution")
    conflict = request.rel_url.query.get("on_conflict")
    conflict_columns = [_column(table, c) for c in conflict.split(",")] if conflict else table.primary_key
    target = sql.SQL("public.{}").format(sql.Identifier(table.name))
    returned = []
    want_rows = prefer.get("return") == "representation"
    returning_columns = await _readable_columns(conn, table, None) if want_rows else []
    # Rows are inserted in groups of the same members, so a member a row
    # leaves out keeps its stored value or takes its default.
    groups = {}
    for row in rows:
        groups.setdefault(tuple(sorted(row)), []).append(row)
    for keys, group in groups.items():
        columns = [_column(table, k) for k in keys]
        listing = sql.SQL(", ").join(sql.Identifier(c) for c in columns)
        statement = sql.SQL("INSERT INTO {} ({}) SELECT {} FROM json_populate_recordset(NULL::{}, {})").format(
            target, listing, listing, target, sql.Placeholder())
        if resolution in ("merge-duplicates", "ignore-duplicates"):
            if not conflict_columns:
                raise bad_request("the table has no key to merge on")
            keys_sql = sql.SQL(", ").join(sql.Identifier(c) for c in conflict_columns)
            updates = [c for c in columns if c not in conflict_columns]
            if resolution == "ignore-duplicates" or not updates:
                statement += sql.SQL(" ON CONFLICT ({}) DO NOTHING").format(keys_sql)
            elif not set(updates) <= set(await _readable_columns(conn, table, None)):
                # An upsert reads the columns it sets (EXCLUDED); where the role
                # may write but not read some of them, the rows already held
                # are updated by a second statement instead.
                statement += sql.SQL(" ON CONFLICT ({}) DO NOTHING").format(keys_sql)
                merge = sql.SQL("UPDATE {} AS t SET {} FROM json_populate_recordset(NULL::{}, {}) AS v WHERE {}").format(
                    target, sql.SQL(", ").join(sql.SQL("{} = v.{}").format(sql.Identifier(c), sql.Identifier(c))
                                               for c in updates),
                    target, sql.Placeholder(), sql.SQL(" AND ").join(
                        sql.SQL("t.{} = v.{}").format(sql.Identifier(c), sql.Identifier(c)) for c in conflict_columns))
                await conn.execute(merge, (json.dumps(group),))
            else:
                statement += sql.SQL(" ON CONFLICT ({}) DO UPDATE SET {}").format(keys_sql, sql.SQL(", ").join(
                    sql.SQL("{} = EXCLUDED.{}").format(sql.Identifier(c), sql.Identifier(c)) for c in updates))
        if want_rows:
            statement += sql.SQL(" RETURNING {}").format(
                sql.SQL(", ").join(sql.Identifier(c) for c in returning_columns))
        cursor = await conn.execute(statement, (json.dumps(group),))
        if want_rows:
            returned.extend(dict(zip(returning_columns, r)) for r in await cursor.fetchall())
    if want_rows:
        return _json_response(201, json.dumps(returned, default=str))
    return web.Response(status=201)


async def update_rows(conn, table, request):
    body = await read_json(request)
    if not isinstance(body, dict) or not body:
        raise bad_request("the body is an object with at least one member", "22023")
    where, values = parse_filters(table, request.rel_url.query)
    columns = [_column(table, k) for k in body]
    target = sql.SQL("public.{}").format(sql.Identifier(table.name))
    assignments = sql.SQL(", ").join(
        sql.SQL("{} = (json_populate_record(NULL::{}, {})).{}").format(
            sql.Identifier(c), target, sql.Placeholder(), sql.Identifier(c)) for c in columns)
    return await _changed_rows(conn, table, request,
                               sql.SQL("UPDATE {} SET {}{}").format(target, assignments, where),
                               [json.dumps(body)] * len(columns) + values)


async def delete_rows(conn, table, request):
    where, values = parse_filters(table, request.rel_url.query)
    target = sql.SQL("public.{}").format(sql.Identifier(table.name))
    return await _changed_rows(conn, table, request, sql.SQL("DELETE FROM {}{}").format(target, where), values)


async def _changed_rows(conn, table, request, statement, values):
    if _prefer(request).get("return") != "representation":
        await conn.execute(statement, values)
        return web.Response(status=204)
    columns = await _readable_columns(conn, table, None)
    statement += sql.SQL(" RETURNING {}").format(sql.SQL(", ").join(sql.Identifier(c) for c in columns))
    rows = await (await conn.execute(statement, values)).fetchall()
    return _json_response(200, json.dumps([dict(zip(columns, r)) for r in rows], default=str))


async def call_procedure(conn, procedure, request):
    body = await read_json(request)
    if body is None:
        body = {}
    if not isinstance(body, dict):
        raise bad_request("the parameters are one JSON object", "22023")
    unknown = [k for k in body if k not in procedure.arguments]
    if unknown:
        raise ApiError(404, "42883", f"{procedure.name} has no parameter {unknown[0]!r}")
    arguments = sql.SQL(", ").join(
        sql.SQL("{} => CAST({} AS {})").format(sql.Identifier(name), sql.Placeholder(), sql.SQL(procedure.arguments[name]))
        for name in body)
    values = [v if v is None or isinstance(v, str) else json.dumps(v) for v in body.values()]
    call = sql.SQL("public.{}({})").format(sql.Identifier(procedure.name), arguments)
    if procedure.returns_set:
        statement = sql.SQL("SELECT coalesce(json_agg(r), '[]'::json)::text FROM {} r").format(call)
    elif procedure.returns_void:
        await conn.execute(sql.SQL("SELECT {}").format(call), values)
        return web.Response(status=204)
    else:
        statement = sql.SQL("SELECT to_json({})::text").format(call)
    body_text = (await (await conn.execute(statement, values)).fetchone())[0]
    return _json_response(200, body_text or "null")
