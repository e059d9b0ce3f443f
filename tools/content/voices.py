"""Voice scripts: read into lines, then spoken, or taken from a recording. See docs/sound.md."""

import re
from dataclasses import dataclass
from pathlib import Path

from . import audio
from .files import Fault, content_lines, run

SCRIPT_NAME = "voices.txt"
RECORDING_ENDINGS = (".wav", ".flac")
RATE = 22050
_MP3_OPTIONS = "-V 8 --lowpass 8 -q 5"

_FOLDER = re.compile(r"\[((?:[\w-]+/)*[\w-]+)]")
_DEFINITION = re.compile(r"(\w+)\s*=\s*(.+)")
_PRONUNCIATION = re.compile(r"say\s+(\w+)\s*=\s*(\S+)")
_LINE = re.compile(r"([\w-]*)(?:\{(\d+)-(\d+)})?\s*:\s*(.+)")
_PLACEHOLDER = re.compile(r"\{(\w+)([-+]\d+)?}")

# Rounds off the synthesiser's buzz, gives it some chest, and evens out its syllables.
_WARMTH = (
    "gain -9 highpass 90 equalizer 260 1q 2.5 equalizer 3200 1.5q -2 treble -3 7000 "
    "compand 0.004,0.08 6:-70,-70,-30,-27,0,-12 0 -20 0.004"
)
_TRIM_ONE_END = "silence 1 0.002 0.15% fade h 0.004 reverse"
_TRIM = f"norm -3 pad 0.01 0.01 {_TRIM_ONE_END} {_TRIM_ONE_END}"
_PAUSE_AFTER_SENTENCE = 0.28
_PAUSE_WITHIN_SENTENCE = 0.1


@dataclass(frozen=True)
class Line:
    """One voice file."""

    script: Path
    number: int
    text: str
    speaker: tuple[str, ...]
    recording: Path | None = None

    @property
    def source(self) -> Path:
        return self.recording or self.script

    def make(self, cache: Path) -> tuple[bytes, set[Path]]:
        description = repr((self.text, self.speaker)).encode()
        if self.recording:
            description += self.recording.read_bytes()
        content = audio.cached(cache, __file__, description, self._produce)
        return content, {self.script, self.source}

    def _produce(self) -> bytes:
        # The game plays queued lines back to back, so each one brings its own pause.
        pause = _PAUSE_AFTER_SENTENCE if self.text[-1] in ".!?" else _PAUSE_WITHIN_SENTENCE
        finish = f"channels 1 rate {RATE} {_TRIM} pad 0.01 {pause}"
        if self.recording:
            where = self.recording, 1
            samples = audio.sox([self.recording], f"gain -3 {finish}", RATE, *where)
        else:
            where = self.script, self.number
            command = ["espeak-ng", *self.speaker, "-b", "1", "--stdin", "--stdout"]
            speech = run(command, *where, self.text.encode())
            samples = audio.sox(["-t", "wav", "-"], f"{_WARMTH} {finish}", RATE, *where, speech)
        return audio.encode(samples, RATE, audio.VOICE_LOUDNESS, _MP3_OPTIONS, *where)


def _fill(template: str, index: int | None, lists: dict[str, list[str]]) -> str:
    def word(placeholder: re.Match) -> str:
        name, offset = placeholder.groups("0")
        if name not in lists:
            raise ValueError(f'no list "{name}" stands above this line')
        if index is None:
            raise ValueError(f"{placeholder[0]} needs a range in the name, as in hint{{1-10}}")
        position = index + int(offset)
        if not 1 <= position <= len(lists[name]):
            raise ValueError(f'the list "{name}" has no entry {position}')
        return lists[name][position - 1]

    text = _PLACEHOLDER.sub(word, template)
    if "{" in text or "}" in text:
        raise ValueError("a placeholder looks like {list} or {list+1}")
    return text


def _expand(line: re.Match, lists: dict[str, list[str]]) -> dict[str, str]:
    """The text of each file that a line of the script stands for."""
    name, first, last, template = line.groups()
    indices = range(int(first), int(last) + 1) if first else [None] if name else []
    if not indices:
        raise ValueError("this line names no file")
    return {f"{name}{'' if i is None else i}": _fill(template, i, lists) for i in indices}


def _pronounce(text: str, phonemes: dict[str, str]) -> str:
    def spoken(word: re.Match) -> str:
        return f"[[{phonemes[key]}]]" if (key := word[0].lower()) in phonemes else word[0]

    return re.sub(r"\w+", spoken, text)


def read_script(script: Path, recordings: dict[str, Path]) -> dict[str, Line]:
    """Gives the lines by their file's path. `recordings` goes by the same paths, without ending."""
    lines, lists, phonemes = {}, {}, {}
    speaker = folder = None
    for number, text in content_lines(script):
        try:
            if heading := _FOLDER.fullmatch(text):
                folder = heading[1]
            elif pronunciation := _PRONUNCIATION.fullmatch(text):
                phonemes[pronunciation[1].lower()] = pronunciation[2]
            elif definition := _DEFINITION.fullmatch(text):
                if definition[1] == "speaker":
                    speaker = tuple(definition[2].split())
                else:
                    lists[definition[1]] = [word.strip() for word in definition[2].split("|")]
            elif not (line := _LINE.fullmatch(text)):
                raise ValueError('expected "[folder]", "list = a | b" or "name: words"')
            elif not (speaker and folder):
                raise ValueError('"speaker = ..." and a "[folder]" must come before the first line')
            else:
                for name, words in _expand(line, lists).items():
                    path = f"{folder}/{name}"
                    if path in lines:
                        raise ValueError(f'"{name}" already stands on line {lines[path].number}')
                    spoken = _pronounce(words, phonemes)
                    lines[path] = Line(script, number, spoken, speaker, recordings.get(path))
        except ValueError as error:
            raise Fault(script, number, str(error)) from None
    for path, recording in recordings.items():
        if path not in lines:
            raise Fault(recording, 1, f'{script} has no line "{path}" for this recording')
    return {f"{path}.mp3": line for path, line in lines.items()}
