"""The server's settings, read from a JSON file; every secret may instead name a file holding it."""
import json
import pathlib
from dataclasses import dataclass, field


@dataclass
class Settings:
    dsn: str
    jwt_secret: str
    storage_dir: pathlib.Path
    host: str = "127.0.0.1"
    port: int = 8300
    public_url: str = ""
    autoconfirm: bool = False
    redirect_allow_list: list = field(default_factory=list)
    trusted_proxies: list = field(default_factory=list)
    tls_cert: str = ""
    tls_key: str = ""
    smtp: dict = field(default_factory=dict)
    google: dict = field(default_factory=dict)
    apple: dict = field(default_factory=dict)
    ai_gateway: dict = field(default_factory=dict)
    testing: dict = field(default_factory=dict)


def _secret(values, key):
    if values.get(key):
        return values[key]
    path = values.get(key + "_file")
    return pathlib.Path(path).read_text().strip() if path else ""


def load(path):
    values = json.loads(pathlib.Path(path).read_text())
    settings = Settings(
        dsn=values["dsn"],
        jwt_secret=_secret(values, "jwt_secret"),
        storage_dir=pathlib.Path(values["storage_dir"]),
        host=values.get("host", "127.0.0.1"),
        port=int(values.get("port", 8300)),
        public_url=values.get("public_url", "").rstrip("/"),
        autoconfirm=bool(values.get("autoconfirm", False)),
        redirect_allow_list=list(values.get("redirect_allow_list", [])),
        trusted_proxies=[str(address) for address in values.get("trusted_proxies", [])],
        tls_cert=values.get("tls_cert", ""),
        tls_key=values.get("tls_key", ""),
        smtp=dict(values.get("smtp", {}), password=_secret(values.get("smtp", {}), "password")),
        google=values.get("google", {}),
        apple=dict(values.get("apple", {}), client_secret=_secret(values.get("apple", {}), "client_secret")),
        ai_gateway=dict(values.get("ai_gateway", {}), api_key=_secret(values.get("ai_gateway", {}), "api_key")),
        testing=values.get("testing", {}),
    )
    if len(settings.jwt_secret) < 32:
        raise ValueError("jwt_secret must have at least 32 characters")
    loopback = settings.host in ("127.0.0.1", "::1", "localhost")
    if not loopback and not (settings.tls_cert and settings.tls_key):
        raise ValueError("serving beyond loopback needs tls_cert and tls_key")
    return settings
