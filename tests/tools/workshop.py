"""What these tests share: the tools on the import path, a decoder and a scratch folder."""

import io
import subprocess
import sys
import tempfile
import unittest
import wave
from array import array
from pathlib import Path

PROJECT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(PROJECT / "tools"))

DOT = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="-4 -4 8 8"><circle r="4"/></svg>'


def decode(mp3: bytes) -> tuple[array, int]:
    """Gives the samples of a mono MP3 file, and their rate."""
    command = ["lame", "--quiet", "--mp3input", "--decode", "-", "-"]
    decoded = subprocess.run(command, input=mp3, capture_output=True, check=True).stdout
    with wave.open(io.BytesIO(decoded)) as sound:
        return array("h", sound.readframes(len(decoded))), sound.getframerate()


class WorkshopTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))

    def write(self, name: str, content: str | bytes) -> Path:
        path = self.folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content.encode() if isinstance(content, str) else content)
        return path
