"""Sign-in through outside providers (filled in below)."""


def install(app):
    pass
