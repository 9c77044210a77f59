"""Travik's self-hostable backend: accounts, cloud copies, friends, storage and live updates over PostgreSQL."""
