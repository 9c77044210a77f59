"""For tests only: the system clock moved forward by the number of seconds
written in a file, read again at every call (a missing or empty file moves
nothing). The server uses it when its settings carry
"testing": {"clock_file": FILE}."""
import datetime

from travik_backend.clock import system_clock


def movable_clock(path):
    def now():
        try:
            with open(path) as source:
                text = source.read().strip()
            seconds = float(text) if text else 0.0
        except (OSError, ValueError):
            seconds = 0.0
        return system_clock() + datetime.timedelta(seconds=seconds)

    return now
