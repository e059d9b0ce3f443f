"""A small synthesiser that plays ".sound" recipes. See docs/sound.md."""

import math
import random
from array import array
from dataclasses import dataclass
from itertools import accumulate
from pathlib import Path

from . import audio
from .files import Fault, content_lines

RATE = 44100
_MP3_OPTIONS = "-V 5"
_LONGEST = 60.0
_SHORTEST_RAMP = 0.002  # Seconds. Any steeper edge is heard as a click.
_ROOM_TAIL = 0.5


@dataclass(frozen=True)
class Note:
    """One sounding of a layer. A list holds the stations of a glide."""

    at: float
    lasts: float
    pitch: list[float]
    gain: float
    attack: float
    decay: float
    bright: float
    focus: float
    mouth: list[float]
    vibrato: float

    @property
    def length(self) -> int:
        return round(self.lasts * RATE)


# Each setting's default and the limits of its values.
_SETTINGS = {
    "at": ("0", 0, _LONGEST),
    "lasts": (None, 0.005, _LONGEST),
    "pitch": (None, 20, 12000),
    "gain": ("0", -80, 20),
    "attack": ("0", 0, _LONGEST),
    "decay": ("0", 0, 20),
    "bright": ("0", 0, 1),
    "focus": ("1", 0.3, 50),
    "mouth": ("1000", 100, 4000),
    "vibrato": ("0", 0, 200),
}
_GLIDING = ("pitch", "mouth")
_WHOLE_SOUND = {"level": (-60, 0), "room": (0, 100)}


def _glide(stations: list[float], length: int) -> list[float]:
    if len(stations) == 1:
        return stations * length
    curve = []
    for start, end in zip(stations, stations[1:]):
        steps = -(-length // (len(stations) - 1))
        curve += [start * (end / start) ** (i / steps) for i in range(steps)]
    return curve[:length]


def _cycles(note: Note):
    """How many cycles the note's oscillator has run at each sample."""
    wobble = math.tau * note.vibrato / RATE
    pitches = enumerate(_glide(note.pitch, note.length))
    return accumulate(pitch * (1 + 0.04 * math.sin(wobble * i)) / RATE for i, pitch in pitches)


def _resonate(signal, centres: list[float], focus: float) -> list[float]:
    """A band-pass filter that stays stable while its centre moves."""
    band_state = low_state = 0.0
    result = []
    for sample, centre in zip(signal, centres):
        g = math.tan(math.pi * centre / RATE)
        band = (band_state + g * (sample - low_state)) / (1 + g * (g + 1 / focus))
        band_state = 2 * band - band_state
        low_state += 2 * g * band
        result.append(band)
    return result


def _tone(note: Note, _) -> list[float]:
    phases = (math.tau * cycles for cycles in _cycles(note))
    return [math.sin(phase + note.bright * math.sin(phase)) for phase in phases]


def _noise(note: Note, chance: random.Random) -> list[float]:
    centres = _glide(note.pitch, note.length)
    hiss = (chance.random() - 0.5 for _ in centres)
    return _resonate(_resonate(hiss, centres, note.focus), centres, note.focus)


def _call(note: Note, _) -> list[float]:
    """A throat's buzz through the two resonances of a mouth."""
    buzz = [cycles % 1 - 0.5 for cycles in _cycles(note)]
    mouth = _glide(note.mouth, note.length)
    lower = _resonate(buzz, mouth, 5)
    upper = _resonate(buzz, [centre + 1200 for centre in mouth], 8)
    return [a + b * note.bright for a, b in zip(lower, upper)]


_INSTRUMENTS = {"tone": _tone, "noise": _noise, "call": _call}


def _envelope(note: Note):
    """Rises from silence and returns to it along half cosines, whatever the recipe says."""
    rise = min(max(note.attack, _SHORTEST_RAMP) * RATE, note.length - _SHORTEST_RAMP * RATE)
    for i in range(note.length):
        if i < rise:
            yield 0.5 - 0.5 * math.cos(math.pi * i / rise)
        else:
            progress = (i - rise) / (note.length - rise)
            yield (0.5 + 0.5 * math.cos(math.pi * progress)) * math.exp(-note.decay * progress)


def _mix(notes: list[tuple[str, Note]], chance: random.Random) -> array:
    mix = [0.0] * max(round(note.at * RATE) + note.length for _, note in notes)
    for instrument, note in notes:
        wave = _INSTRUMENTS[instrument](note, chance)
        scale = audio.amplitude(note.gain) / max(map(abs, wave))
        for i, (sample, swell) in enumerate(zip(wave, _envelope(note)), round(note.at * RATE)):
            mix[i] += sample * swell * scale
    scale = audio.FULL_SCALE / 4 / max(map(abs, mix))
    return array("h", (round(sample * scale) for sample in mix))


def _number(name: str, text: str, lowest: float, highest: float) -> float:
    try:
        if lowest <= float(text) <= highest:
            return float(text)
    except ValueError:
        pass
    raise ValueError(f'{name} takes numbers from {lowest:g} to {highest:g}, not "{text}"')


def _value(name: str, text: str, turn: int, chance: random.Random):
    """Reads "a,b" (in turn), "a>b" (a glide) and "a..b" (by chance) for one note of a layer."""
    choices = text.split(",")
    choice = choices[turn % len(choices)]
    share = chance.random()  # One draw for all stations, so that a glide keeps its shape.
    stations = []
    for station in choice.split(">") if name in _GLIDING else [choice]:
        ends = [_number(name, end, *_SETTINGS[name][1:]) for end in station.split("..", 1)]
        stations.append(ends[0] + (ends[-1] - ends[0]) * share)
    return stations if name in _GLIDING else stations[0]


def _notes(words: list[str], chance: random.Random) -> list[Note]:
    texts = {name: default for name, (default, *_) in _SETTINGS.items()} | {"times": "1"}
    for word in words:
        name, _, text = word.partition("=")
        if name not in texts:
            raise ValueError(f'unknown setting "{name}"')
        texts[name] = text
    for name, text in texts.items():
        if text is None:
            raise ValueError(f'a layer needs "{name}"')
    count = int(_number("times", texts.pop("times"), 1, 500)) * len(texts["at"].split(","))
    return [
        Note(**{name: _value(name, text, turn, chance) for name, text in texts.items()})
        for turn in range(count)
    ]


def _synthesise(recipe: Path) -> bytes:
    chance = random.Random(1)
    whole = {"level": -6.0, "room": 0.0}
    notes = []
    for number, text in content_lines(recipe):
        keyword, *words = text.split()
        try:
            if keyword in _INSTRUMENTS:
                notes += [(keyword, note) for note in _notes(words, chance)]
            elif keyword in _WHOLE_SOUND:
                whole[keyword] = _number(keyword, " ".join(words), *_WHOLE_SOUND[keyword])
            else:
                known = ", ".join([*_WHOLE_SOUND, *_INSTRUMENTS])
                raise ValueError(f'"{keyword}" is none of {known}')
        except ValueError as error:
            raise Fault(recipe, number, str(error)) from None
    if not notes:
        raise Fault(recipe, 1, "a recipe needs at least one layer")

    finish = "highpass 50 lowpass 9000"
    if whole["room"]:
        finish += f" pad 0 {_ROOM_TAIL} reverb {whole['room']} 60 60 0 0 -4"
        finish += f" reverse fade h {_ROOM_TAIL} reverse"
    inputs = [*audio.raw_format(RATE), "-"]
    dry = _mix(notes, chance).tobytes()
    samples = audio.sox(inputs, f"{finish} pad 0.005 0.02", RATE, recipe, 1, dry)
    level = audio.VOICE_LOUDNESS + whole["level"]
    return audio.encode(samples, RATE, level, _MP3_OPTIONS, recipe, 1)


def render(recipe: Path, cache: Path) -> bytes:
    return audio.cached(cache, __file__, recipe.read_bytes(), lambda: _synthesise(recipe))
