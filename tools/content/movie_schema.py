"""The elements and attributes of a movie source, as docs/movies.md describes them."""

import re
from dataclasses import dataclass

from .xml_source import Element


@dataclass(frozen=True)
class Kind:
    """What an attribute's text may be."""

    description: str
    pattern: str


def one_of(*words: str) -> Kind:
    return Kind("one of " + ", ".join(words), "|".join(words))


_SIZE = r"(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?"
_NUMBER = "-?" + _SIZE

NAME = Kind("a name", r".*\S.*")
NUMBER = Kind("a number", _NUMBER)
SIZE = Kind("a number that is not negative", _SIZE)
FRAME = Kind("a whole number from 1", r"[1-9]\d*")
FLAG = one_of("true", "false")
POINT = Kind('"x y"', rf"\s*{_NUMBER}\s+{_NUMBER}\s*")
BOX = Kind('"x y width height"', rf"\s*{_NUMBER}\s+{_NUMBER}\s+{_SIZE}\s+{_SIZE}\s*")

_POSE = dict.fromkeys(("x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha"), NUMBER)
_POSE |= {"visible": FLAG, "pose": NAME}
_CHILD = _POSE | {"name": NAME, "from": FRAME, "to": FRAME, "pivot": POINT, "clip": BOX}
_CHILD |= {"follow": FLAG, "hit": one_of("box")}
_TEXT = dict.fromkeys(("width", "height", "size"), SIZE)
_TEXT |= dict.fromkeys(("bold", "italic", "wrap", "fit"), FLAG)
_TEXT |= {"font": NAME, "leading": NUMBER, "color": Kind("#rrggbb", "#[0-9a-fA-F]{6}")}
_TEXT |= {"align": one_of("left", "center", "right"), "valign": one_of("top", "middle")}
_EASE = one_of("linear", "in", "out", "inout", "back", "hold")


@dataclass(frozen=True)
class Rule:
    required: dict[str, Kind]
    optional: dict[str, Kind]
    children: tuple[str, ...] = ()


_RULES = {
    "movie": Rule({}, {"root": NAME}, ("include", "drawing", "font", "symbol")),
    "include": Rule({"src": NAME}, {}),
    "drawing": Rule({"id": NAME, "src": NAME}, {}),
    "font": Rule({"family": NAME, "src": NAME}, {}),
    "symbol": Rule(
        {"name": NAME},
        {"frames": FRAME, "export": FLAG},
        ("label", "stop", "event", "place", "text"),
    ),
    "label": Rule({"name": NAME, "frame": FRAME}, {}),
    "stop": Rule({"frame": FRAME}, {}),
    "event": Rule({"frame": FRAME, "type": NAME}, {}),
    "place": Rule({}, _CHILD | {"drawing": NAME, "symbol": NAME}, ("key",)),
    "text": Rule({}, _CHILD | _TEXT, ("key",)),
    "key": Rule({"frame": FRAME}, _POSE | {"ease": _EASE}),
}


def check(element: Element) -> None:
    """Refuses unknown, missing and malformed parts of an element and of all within it."""
    rule = _RULES[element.tag]
    for name in rule.required:
        if name not in element.attributes:
            raise element.fault(f'<{element.tag}> needs the attribute "{name}"')
    for name, value in element.attributes.items():
        kind = rule.required.get(name) or rule.optional.get(name)
        if kind is None:
            raise element.fault(f'<{element.tag}> has no attribute "{name}"')
        if not re.fullmatch(kind.pattern, value):
            raise element.fault(f'{name}="{value}" must be {kind.description}')
    if element.tag != "text" and element.text.strip():
        raise element.fault(f'stray text "{element.text.split()[0]}" in <{element.tag}>')
    for child in element.children:
        if child.tag not in rule.children:
            raise child.fault(f"<{child.tag}> does not belong in <{element.tag}>")
        check(child)
