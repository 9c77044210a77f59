"""The tables and procedures the REST layer may name, read once from PostgreSQL's catalogue."""
from dataclasses import dataclass, field


@dataclass
class Table:
    name: str
    columns: dict  # column name -> SQL type text
    primary_key: list = field(default_factory=list)


@dataclass
class Procedure:
    name: str
    arguments: dict  # argument name -> SQL type text
    returns_set: bool
    returns_void: bool


async def load(conn):
    tables = {}
    rows = await (await conn.execute(
        """
        SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod)
          FROM pg_class c
          JOIN pg_namespace n ON n.oid = c.relnamespace
          JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
         WHERE n.nspname = 'public' AND c.relkind = 'r'
           AND (has_table_privilege('anon', c.oid, 'SELECT, INSERT, UPDATE, DELETE')
                OR has_table_privilege('authenticated', c.oid, 'SELECT, INSERT, UPDATE, DELETE')
                OR has_any_column_privilege('authenticated', c.oid, 'SELECT, INSERT, UPDATE'))
         ORDER BY c.relname, a.attnum
        """)).fetchall()
    for table, column, type_text in rows:
        tables.setdefault(table, Table(table, {})).columns[column] = type_text
    keys = await (await conn.execute(
        """
        SELECT c.relname, a.attname
          FROM pg_index i
          JOIN pg_class c ON c.oid = i.indrelid
          JOIN pg_namespace n ON n.oid = c.relnamespace
          JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey)
         WHERE n.nspname = 'public' AND i.indisprimary
         ORDER BY c.relname, array_position(i.indkey::int2[], a.attnum)
        """)).fetchall()
    for table, column in keys:
        if table in tables:
            tables[table].primary_key.append(column)

    procedures = {}
    rows = await (await conn.execute(
        """
        SELECT p.proname, coalesce(p.proargnames, '{}'), coalesce(p.proargmodes::text[], '{}'),
               array(SELECT format_type(t, NULL) FROM unnest(p.proargtypes) t), p.proretset,
               p.prorettype = 'void'::regtype, p.pronargs
          FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
         WHERE n.nspname = 'public' AND p.prokind = 'f'
           AND (has_function_privilege('anon', p.oid, 'EXECUTE')
                OR has_function_privilege('authenticated', p.oid, 'EXECUTE'))
        """)).fetchall()
    for name, arg_names, arg_modes, arg_types, returns_set, returns_void, count in rows:
        # Input arguments come first in proargnames; TABLE columns follow.
        inputs = [n for n, m in zip(arg_names, arg_modes or ["i"] * len(arg_names)) if m in ("i", "b", "v")]
        procedures[name] = Procedure(name, dict(zip(inputs[:count], arg_types)), returns_set, returns_void)
    return tables, procedures
