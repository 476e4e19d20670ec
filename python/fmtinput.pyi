"""Masked prompts and forms on the terminal (the fmtinput library's Python door)."""

from typing import Any, Mapping, Optional, Sequence, Union

class Error(Exception):
    """The base of the errors fmtinput raises of its own."""

class Cancelled(Error):
    """The user cancelled with Ctrl+X."""

class TimedOut(Error):
    """The timeout passed with no key."""

class TerminalError(Error):
    """No terminal to ask on, or one that cannot be used."""

def prompt(
    format: str,
    value: str = "",
    *,
    prompt: str = "",
    name: Optional[str] = None,
    secret: Optional[bool] = None,
    timeout: Optional[float] = None,
    timeout_submits: Optional[bool] = None,
    required: Optional[bool] = None,
    complete: Optional[bool] = None,
    upper: Optional[bool] = None,
    lower: Optional[bool] = None,
    overtype: Optional[bool] = None,
    digits_only: Optional[bool] = None,
    backspace_everywhere: Optional[bool] = None,
    decimal_point_jumps: Optional[bool] = None,
    date: Optional[str] = None,
    range: Optional[str] = None,
    pattern: Optional[str] = None,
    message: Optional[str] = None,
    check: Optional[str] = None,
    number: Optional[str] = None,
    choices: Optional[Sequence[str]] = None,
    text: Optional[int] = None,
    full_screen: Optional[bool] = None,
    header: Optional[str] = None,
    help: Optional[bool] = None,
    formatted: Optional[bool] = None,
    secret_char: Optional[str] = None,
) -> str:
    """Asks for one value in a field of `format`; returns its data."""

def form(
    fields: Sequence[Mapping[str, Any]],
    *,
    header: Optional[str] = None,
    full_screen: Optional[bool] = None,
    timeout: Optional[float] = None,
    timeout_submits: Optional[bool] = None,
    help: Optional[bool] = None,
    formatted: Optional[bool] = None,
    secret_char: Optional[str] = None,
) -> dict[str, Optional[str]]:
    """Asks for the values of a form; returns them by name (None: not asked)."""
