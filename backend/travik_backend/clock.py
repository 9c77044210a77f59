"""The time the server's rules read. It is passed in (the application's
"clock"), so that a rule measured in minutes can be tried without waiting."""
import datetime


def system_clock():
    return datetime.datetime.now(datetime.timezone.utc)
