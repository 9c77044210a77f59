#!/usr/bin/python3
"""Starts the backend server from this folder: run.py --config settings.json (see README.md)."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from travik_backend.__main__ import main  # noqa: E402

sys.exit(main())
