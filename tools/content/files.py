"""Reading sources, writing results, running programs, and the one error that reports a fault."""

import os
import subprocess
import tempfile
from pathlib import Path


class Fault(Exception):
    """Something wrong in a source file, told as "file:line: reason"."""

    def __init__(self, path, line, reason):
        super().__init__(path, line, reason)

    def __str__(self):
        path, line, reason = self.args
        return f"{path}:{line}: {reason}"


def read_text(path: Path) -> str:
    data = path.read_bytes()
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError as error:
        raise Fault(path, data.count(b"\n", 0, error.start) + 1, "not UTF-8 text") from None


def content_lines(path: Path):
    """Yields (number, text) for the lines of a script or recipe, without comments and blanks."""
    for number, line in enumerate(read_text(path).splitlines(), 1):
        if text := line.partition("#")[0].strip():
            yield number, text


def write_atomically(path: Path, data: bytes) -> None:
    """Whoever reads the file meanwhile sees the old content or the new, never a part."""
    path.parent.mkdir(parents=True, exist_ok=True)
    handle, draft = tempfile.mkstemp(dir=path.parent, prefix=".draft-")
    try:
        with open(handle, "wb") as file:
            file.write(data)
        os.chmod(draft, 0o644)
        os.replace(draft, path)
    except BaseException:
        os.unlink(draft)
        raise


def run(command: list, source: Path, line: int = 1, stdin: bytes = b"") -> bytes:
    """Gives a program's output; its failure is a fault of the source that needed it."""
    try:
        result = subprocess.run([str(word) for word in command], input=stdin, capture_output=True)
    except FileNotFoundError:
        raise Fault(source, line, f"{command[0]} is needed but not installed") from None
    if result.returncode != 0:
        message = " ".join(result.stderr.decode(errors="replace").split())
        raise Fault(source, line, f"{command[0]} failed: {message}")
    return result.stdout
