#!/usr/bin/env python3
"""Builds the starter-deck catalogue from the readable card lists.

For every subject list in cards/<subject>.tsv it writes <subject>.apkg (an
Anki package: a zip holding the SQLite collection "collection.anki2" and an
empty "media" map) and, for all of them, manifest.json with each file's
URL, size and SHA-256.

The output depends on the card lists and the base URL only: ids, times and
zip entry dates are fixed and entries are written in a fixed order, so the
same lists give the same bytes and the digests stay put between builds.

A card list: lines "# display_name: <name>" and "# version: <n>", then one
card a line, front and back separated by a tab. Fronts and backs are plain
text (they are escaped for the package's HTML fields).

Usage: generate_starter_decks.py --cards DIR --out DIR --base-url URL
"""

import argparse
import hashlib
import html
import json
import os
import sqlite3
import tempfile
import zipfile

# Fixed times (2024-01-01T00:00:00Z) so that nothing depends on the clock.
FIXED_SECONDS = 1704067200
FIXED_MILLISECONDS = FIXED_SECONDS * 1000
ZIP_ENTRY_TIME = (2024, 1, 1, 0, 0, 0)
MODEL_ID = 1704067200000
MAX_CARDS = 200
MIN_CARDS = 50

# The subjects the first run offers, in the order its subject step shows them.
SUBJECTS = ("mcat", "usmle", "neet", "jee", "sat", "gre", "aws", "jlpt",
            "spanish", "mandarin", "japanese", "german")

SCHEMA = """
CREATE TABLE col (id integer PRIMARY KEY, crt integer NOT NULL, mod integer NOT NULL,
  scm integer NOT NULL, ver integer NOT NULL, dty integer NOT NULL, usn integer NOT NULL,
  ls integer NOT NULL, conf text NOT NULL, models text NOT NULL, decks text NOT NULL,
  dconf text NOT NULL, tags text NOT NULL);
CREATE TABLE notes (id integer PRIMARY KEY, guid text NOT NULL, mid integer NOT NULL,
  mod integer NOT NULL, usn integer NOT NULL, tags text NOT NULL, flds text NOT NULL,
  sfld integer NOT NULL, csum integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE cards (id integer PRIMARY KEY, nid integer NOT NULL, did integer NOT NULL,
  ord integer NOT NULL, mod integer NOT NULL, usn integer NOT NULL, type integer NOT NULL,
  queue integer NOT NULL, due integer NOT NULL, ivl integer NOT NULL, factor integer NOT NULL,
  reps integer NOT NULL, lapses integer NOT NULL, left integer NOT NULL, odue integer NOT NULL,
  odid integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE revlog (id integer PRIMARY KEY, cid integer NOT NULL, usn integer NOT NULL,
  ease integer NOT NULL, ivl integer NOT NULL, lastIvl integer NOT NULL, factor integer NOT NULL,
  time integer NOT NULL, type integer NOT NULL);
CREATE TABLE graves (usn integer NOT NULL, oid integer NOT NULL, type integer NOT NULL);
"""


class CardListError(Exception):
    pass


def read_card_list(path):
    """Returns (display_name, version, [(front, back)]) of one card list."""
    header = {}
    cards = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, start=1):
            line = line.rstrip("\n")
            if not line.strip():
                continue
            if line.startswith("#"):
                key, _, value = line[1:].partition(":")
                header[key.strip()] = value.strip()
                continue
            parts = line.split("\t")
            if len(parts) != 2 or not parts[0].strip() or not parts[1].strip():
                raise CardListError(f"{path}:{number}: expected a front and a back separated by one tab")
            cards.append((parts[0].strip(), parts[1].strip()))
    if "display_name" not in header or not header.get("version", "").isdigit():
        raise CardListError(f"{path}: needs '# display_name:' and '# version:' lines")
    if not MIN_CARDS <= len(cards) <= MAX_CARDS:
        raise CardListError(f"{path}: {len(cards)} cards, expected {MIN_CARDS} to {MAX_CARDS}")
    return header["display_name"], int(header["version"]), cards


def field_html(text):
    return html.escape(text, quote=False)


def note_checksum(front):
    return int(hashlib.sha1(front.encode("utf-8")).hexdigest()[:8], 16)


def collection_json(deck_id, deck_name):
    model = {
        "id": MODEL_ID, "name": "Basic", "type": 0, "mod": FIXED_SECONDS, "usn": 0, "sortf": 0,
        "did": deck_id, "tags": [], "vers": [], "latexPre": "", "latexPost": "", "req": [[0, "any", [0]]],
        "flds": [{"name": "Front", "ord": 0, "sticky": False, "rtl": False, "font": "Arial", "size": 20},
                 {"name": "Back", "ord": 1, "sticky": False, "rtl": False, "font": "Arial", "size": 20}],
        "tmpls": [{"name": "Card 1", "ord": 0, "qfmt": "{{Front}}",
                   "afmt": "{{FrontSide}}<hr id=answer>{{Back}}", "did": None, "bqfmt": "", "bafmt": ""}],
        "css": ".card { font-family: arial; font-size: 20px; text-align: center; }",
    }
    deck = {"id": deck_id, "name": deck_name, "mod": FIXED_SECONDS, "usn": 0, "desc": "", "dyn": 0,
            "conf": 1, "collapsed": False, "newToday": [0, 0], "revToday": [0, 0], "lrnToday": [0, 0],
            "timeToday": [0, 0], "extendNew": 0, "extendRev": 0}
    models = json.dumps({str(MODEL_ID): model}, sort_keys=True, separators=(",", ":"))
    decks = json.dumps({str(deck_id): deck}, sort_keys=True, separators=(",", ":"))
    return models, decks


def write_collection(path, subject_index, deck_name, cards):
    # Each subject has its own id range, so decks installed side by side
    # never share a note id.
    deck_id = 1704067200000 + subject_index
    first_id = 1704067200000 + (subject_index + 1) * 1000
    models, decks = collection_json(deck_id, deck_name)
    db = sqlite3.connect(path)
    try:
        db.execute("PRAGMA journal_mode=DELETE")
        db.executescript(SCHEMA)
        db.execute("INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, '{}', ?, ?, '{}', '{}')",
                   (FIXED_SECONDS, FIXED_MILLISECONDS, FIXED_MILLISECONDS, models, decks))
        for position, (front, back) in enumerate(cards):
            note_id = first_id + position
            guid = hashlib.sha256(f"travik-starter/{deck_id}/{position}".encode()).hexdigest()[:10]
            fields = field_html(front) + "\x1f" + field_html(back)
            db.execute("INSERT INTO notes VALUES (?, ?, ?, ?, 0, '', ?, ?, ?, 0, '')",
                       (note_id, guid, MODEL_ID, FIXED_SECONDS, fields, field_html(front), note_checksum(front)))
            db.execute("INSERT INTO cards VALUES (?, ?, ?, 0, ?, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '')",
                       (note_id, note_id, deck_id, FIXED_SECONDS, position + 1))
        db.commit()
    finally:
        db.close()


def write_package(path, collection_path):
    entries = [("collection.anki2", open(collection_path, "rb").read()), ("media", b"{}")]
    with zipfile.ZipFile(path, "w") as package:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=ZIP_ENTRY_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            info.create_system = 3
            package.writestr(info, data, compresslevel=9)


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for chunk in iter(lambda: data.read(1 << 20), b""):
            digest.update(chunk)
    return digest.hexdigest()


def write_file(path, data):
    with open(path + ".tmp", "wb") as out:
        out.write(data)
    os.replace(path + ".tmp", path)


def build(cards_dir, out_dir, base_url):
    os.makedirs(out_dir, exist_ok=True)
    decks = {}
    with tempfile.TemporaryDirectory() as scratch:
        for index, subject in enumerate(SUBJECTS):
            display_name, version, cards = read_card_list(os.path.join(cards_dir, subject + ".tsv"))
            collection = os.path.join(scratch, subject + ".anki2")
            package = os.path.join(scratch, subject + ".apkg")
            write_collection(collection, index, display_name, cards)
            write_package(package, collection)
            write_file(os.path.join(out_dir, subject + ".apkg"), open(package, "rb").read())
            decks[subject] = {
                "url": base_url.rstrip("/") + "/" + subject + ".apkg",
                "size_bytes": os.path.getsize(package),
                "sha256": sha256_of(package),
                "version": version,
                "card_count": len(cards),
                "display_name": display_name,
            }
    manifest = json.dumps({"schema_version": 1, "decks": decks}, indent=2, sort_keys=True) + "\n"
    write_file(os.path.join(out_dir, "manifest.json"), manifest.encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cards", required=True, help="folder of the <subject>.tsv card lists")
    parser.add_argument("--out", required=True, help="folder for the packages and manifest.json")
    parser.add_argument("--base-url", required=True, help="URL of the folder the packages are served from")
    arguments = parser.parse_args()
    try:
        build(arguments.cards, arguments.out, arguments.base_url)
    except CardListError as error:
        parser.exit(1, f"generate_starter_decks: {error}\n")


if __name__ == "__main__":
    main()
