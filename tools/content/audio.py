"""What voices and effects share: one measure of loudness, MP3 encoding, and the cache."""

import functools
import hashlib
import math
import operator
import os
import shutil
import tempfile
from array import array
from pathlib import Path
from typing import Callable

from .files import Fault, run, write_atomically

VOICE_LOUDNESS = -15.0
"""Decibels below full scale, as `loudness` measures them. Effects are set relative to this."""

FULL_SCALE = 32768
_PEAK_CEILING = -2.0  # Decoded MP3 overshoots its source a little.
_WINDOW_STEPS_PER_SECOND = 20
_WINDOW_STEPS = 4


def decibels(amplitude: float) -> float:
    return 20 * math.log10(amplitude) if amplitude > 0 else -math.inf


def amplitude(level: float) -> float:
    return 10 ** (level / 20)


def peak(samples: array) -> float:
    return decibels(max(max(samples, default=0), -min(samples, default=0)) / FULL_SCALE)


def loudness(samples: array, rate: int) -> float:
    """The level of the loudest fifth of a second, which pauses and length do not sway."""
    step = rate // _WINDOW_STEPS_PER_SECOND
    slices = (samples[start : start + step] for start in range(0, len(samples), step))
    energies = [sum(map(operator.mul, piece, piece)) for piece in slices]
    loudest = max((sum(energies[i : i + _WINDOW_STEPS]) for i in range(len(energies))), default=0)
    return decibels(math.sqrt(loudest / (step * _WINDOW_STEPS)) / FULL_SCALE)


def raw_format(rate: int) -> list:
    """Tells sox that a stream is bare mono 16-bit samples."""
    return ["-t", "s16", "-c", "1", "-r", rate]


def sox(inputs: list, effects: str, rate: int, source: Path, line: int, stdin=b"") -> array:
    command = ["sox", "--single-threaded", "-R", "-D", "-V1", *inputs, *raw_format(rate), "-"]
    return array("h", run([*command, *effects.split()], source, line, stdin))


def encode(samples: array, rate: int, level: float, options: str, source: Path, line: int) -> bytes:
    """Makes an MP3 file of this loudness, or as near to it as the peaks allow."""
    if peak(samples) < -60:
        raise Fault(source, line, "this makes no sound")
    gain = min(level - loudness(samples, rate), _PEAK_CEILING - peak(samples))
    kilohertz = rate / 1000
    # Into a file: only then can lame go back and write the header that gives the exact length.
    with tempfile.NamedTemporaryFile(suffix=".mp3") as file:
        command = ["lame", "--quiet", "--noreplaygain", "-r", "-m", "m", "-s", kilohertz]
        command += ["--resample", kilohertz, "--scale", f"{amplitude(gain):.4f}"]
        run([*command, *options.split(), "-", file.name], source, line, samples.tobytes())
        return file.read()


@functools.cache
def _toolchain(maker: str) -> bytes:
    digest = hashlib.sha256()
    for module in (__file__, maker):
        digest.update(Path(module).read_bytes())
    for program in filter(None, map(shutil.which, ("espeak-ng", "sox", "lame"))):
        digest.update(str(os.stat(program).st_mtime_ns).encode())
    return digest.digest()


def cached(cache: Path, maker: str, description: bytes, make: Callable[[], bytes]) -> bytes:
    """Gives what `make` gave when any build last met this description in the module `maker`."""
    key = hashlib.sha256(_toolchain(maker) + description).hexdigest()
    path = cache / key[:2] / f"{key[2:]}.mp3"
    try:
        if content := path.read_bytes():
            return content
    except OSError:
        pass
    content = make()
    try:
        write_atomically(path, content)
    except OSError:
        pass  # A cache that cannot be written only costs time.
    return content
