"""fmtinput on a pseudo-terminal: a child process with the pty as its
controlling terminal calls the module; the test types into the pty and reads
what the call returned or raised from a pipe."""

import json
import os
import pty
import select
import termios
import textwrap
import time

import pytest

import fmtinput

TIMEOUT = 20.0  # seconds for any one state to come; reached only on a fault


class Terminal:
    """A child running `code` (Python, with fmtinput imported) on a pty; what
    the code assigns to `result` comes back as JSON, or the exception's name
    and text."""

    def __init__(self, code):
        reader, writer = os.pipe()
        os.set_inheritable(writer, True)
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.close(reader)
            # The pty is read as an xterm; without TERM the command would
            # ask in the line mode.
            os.environ["TERM"] = "xterm-256color"
            script = textwrap.dedent(
                """
                import json, os, sys, fmtinput
                out = {}
                try:
                %s
                    out['result'] = result
                except BaseException as error:
                    out['error'] = type(error).__name__
                    out['text'] = str(error)
                os.write(%d, json.dumps(out).encode())
                os._exit(0)
                """
            ) % (textwrap.indent(textwrap.dedent(code), "    "), writer)
            os.execvp("/usr/bin/python3", ["python3", "-c", script])
        os.close(writer)
        self.reader = reader
        self.seen = b""
        self.before = termios.tcgetattr(self.master)

    def read_until(self, text):
        """Reads the pty until `text` (bytes) has been drawn; answers the
        console's question for the cursor's place."""
        deadline = time.monotonic() + TIMEOUT
        while text not in self.seen:
            assert time.monotonic() < deadline, self.seen
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if b"\x1b[6n" in chunk:
                os.write(self.master, b"\x1b[1;1R")
            self.seen += chunk
        assert text in self.seen, self.seen

    def send(self, keys):
        os.write(self.master, keys.encode() if isinstance(keys, str) else keys)

    def answer(self):
        data = b""
        deadline = time.monotonic() + TIMEOUT
        while True:
            assert time.monotonic() < deadline
            ready, _, _ = select.select([self.reader, self.master], [], [], 0.1)
            if self.master in ready:
                try:
                    self.seen += os.read(self.master, 4096)
                except OSError:
                    pass
            if self.reader in ready:
                chunk = os.read(self.reader, 4096)
                if not chunk:
                    break
                data += chunk
        os.waitpid(self.pid, 0)
        return json.loads(data)

    def modes(self):
        return termios.tcgetattr(self.master)


def test_a_phone_prompt_returns_the_digits():
    t = Terminal("result = fmtinput.prompt('(999) 999-9999', prompt='Phone: ')")
    t.read_until(b"Phone: ")
    t.read_until(b"Enter done")
    t.send("5551234567\r")
    assert t.answer() == {"result": "5551234567"}
    assert t.modes() == t.before  # the terminal is handed back


def test_ctrl_x_raises_cancelled():
    t = Terminal("result = fmtinput.prompt('999', prompt='Code: ')")
    t.read_until(b"Enter done")
    t.send("12\x18")
    assert t.answer()["error"] == "Cancelled"
    assert t.modes() == t.before


def test_a_form_returns_its_values_by_name():
    t = Terminal(
        """
        result = fmtinput.form([{'name': 'a', 'label': 'A:', 'format': '999'},
                                {'name': 'b', 'label': 'B:', 'format': '@@@@'}])
        """
    )
    t.read_until(b"Ctrl+X cancel")
    t.send("12\tZo\u00eb\r")
    assert t.answer() == {"result": {"a": "12", "b": "Zo\u00eb"}}


def test_a_field_not_asked_is_none():
    t = Terminal(
        """
        result = fmtinput.form([
            {'name': 'ship', 'label': 'Ship (Y/N):', 'format': '*', 'upper': True, 'value': 'N'},
            {'name': 'zip', 'label': 'ZIP:', 'format': '99999',
             'when': {'field': 'ship', 'equals': 'Y'}}], header='Delivery')
        """
    )
    t.read_until(b"Ctrl+X cancel")
    t.send("\r")
    assert t.answer() == {"result": {"ship": "N", "zip": None}}


def test_a_timeout_raises_timed_out():
    t = Terminal("result = fmtinput.prompt('999', timeout=0.2)")
    assert t.answer()["error"] == "TimedOut"
    assert t.modes() == t.before


def test_ctrl_c_raises_keyboard_interrupt_and_hands_the_terminal_back():
    t = Terminal("result = fmtinput.prompt('999', prompt='Code: ')")
    t.read_until(b"Enter done")
    t.send("1\x03")
    assert t.answer()["error"] == "KeyboardInterrupt"
    assert t.modes() == t.before


def test_a_python_killed_meanwhile_hands_the_terminal_back():
    import signal

    t = Terminal("result = fmtinput.prompt('999', prompt='Code: ')")
    t.read_until(b"Enter done")
    assert t.modes() != t.before  # raw while it asks
    os.kill(t.pid, signal.SIGTERM)
    _, status = os.waitpid(t.pid, 0)
    assert os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM
    deadline = time.monotonic() + TIMEOUT
    while t.modes() != t.before:  # the field's process hands it back as it ends
        assert time.monotonic() < deadline, t.modes()
        time.sleep(0.01)


def test_standard_output_stays_free():
    t = Terminal(
        """
        import io
        r, w = os.pipe()
        saved = os.dup(1)
        os.dup2(w, 1)
        try:
            value = fmtinput.prompt('99', secret=True, prompt='PIN: ')
        finally:
            os.dup2(saved, 1)
            os.close(w)
        result = [value, os.read(r, 100).decode()]
        """
    )
    t.read_until(b"PIN: ")
    t.read_until(b"Enter done")
    t.send("42\r")
    assert t.answer() == {"result": ["42", ""]}
    assert b"42" not in t.seen  # drawn as '*'


@pytest.mark.parametrize(
    "call, words",
    [
        (lambda: fmtinput.prompt("99", colour="red"), "colour: not an option of a prompt"),
        (lambda: fmtinput.prompt("99", secret="yes"), "secret: a boolean is needed"),
        (lambda: fmtinput.prompt("--"), "format '--': the format has no position"),
        (lambda: fmtinput.prompt("999", "abc"), "value"),
        (lambda: fmtinput.prompt("99", date="DMY"), "date"),
        (lambda: fmtinput.form([{"name": "a", "format": 5}]),
         "fields[0].format: a string is needed, not a number (5)"),
        (lambda: fmtinput.form([{"name": "a", "format": "99"}, {"name": "a", "format": "9"}]),
         "fields[1]: the name is given to two fields"),
        (lambda: fmtinput.form([{"name": "a", "format": "99", "colour": 1}]),
         "fields[0].colour: not a key of a field"),
        (lambda: fmtinput.form([{"name": "a", "format": object()}]), "fields[0].format"),
        (lambda: fmtinput.form([{"name": "a", "format": "99"}], timeout=-1), "timeout"),
        (lambda: fmtinput.form([{"name": "a", "format": "99"}], output="json"),
         "output: not an option here"),
    ],
)
def test_a_bad_argument_raises_value_error_naming_it(call, words):
    with pytest.raises(ValueError) as raised:
        call()
    assert words in str(raised.value)


def test_no_terminal_raises_terminal_error():
    pid = os.fork()
    if pid == 0:  # a session of its own: no controlling terminal
        os.setsid()
        code = 1
        try:
            fmtinput.prompt("99")
        except fmtinput.TerminalError as error:
            code = 0 if "no terminal" in str(error) else 2
        except BaseException:
            code = 3
        os._exit(code)
    _, status = os.waitpid(pid, 0)
    assert os.waitstatus_to_exitcode(status) == 0


def test_the_exceptions_are_errors_of_the_module():
    assert issubclass(fmtinput.Cancelled, fmtinput.Error)
    assert issubclass(fmtinput.TimedOut, fmtinput.Error)
    assert fmtinput.prompt.__doc__ and fmtinput.form.__doc__


def test_the_documented_example():
    """docs/python.md's first example, typed into as its comments say."""
    page = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "python.md")
    with open(page, encoding="utf-8") as text:
        example = text.read().split("```python\n", 1)[1].split("```", 1)[0]
    t = Terminal(example + "\nresult = True\n")
    t.read_until(b"Phone: ")
    t.read_until(b"Enter done")
    t.send("5551234567\r")
    t.read_until(b"Sign up")
    t.read_until(b"Ctrl+X cancel")
    t.send("Ann Lee\r01022000\r\r")
    assert t.answer() == {"result": True}
    assert b"5551234567" in t.seen
    assert b"{'name': 'Ann Lee', 'born': '01022000', 'ship': 'N', 'zip': None}" in t.seen
