"""Packs a movie's source folder into one self-contained file."""

import base64
import os
from html import escape
from pathlib import Path

from . import drawing, movie_schema, xml_source
from .files import Fault
from .xml_source import Element


def pack(source: Path) -> tuple[bytes, set[Path]]:
    """Gives the packed movie of a folder (or of its XML file) and every file that it depends on."""
    path = source / "movie.xml" if source.is_dir() else source
    if not path.is_file():
        raise Fault(path, 1, "no such file")
    movie = _Movie(path)
    movie.check()
    return movie.packed().encode(), movie.inputs


def _frames(symbol: Element) -> int:
    return int(symbol.get("frames", 1))


def _lifetime(child: Element, symbol: Element) -> tuple[int, int]:
    return int(child.get("from", 1)), int(child.get("to", _frames(symbol)))


def _declare(table: dict[str, Element], element: Element, attribute: str) -> None:
    name = element.get(attribute)
    first = table.setdefault(name, element)
    if first is not element:
        raise element.fault(f'{element.tag} "{name}" already stands at {first.path}:{first.line}')


def _check_frames(symbol: Element) -> None:
    for element in symbol.walk():
        for name in ("frame", "from", "to"):
            if int(element.get(name, 1)) > _frames(symbol):
                raise element.fault(
                    f'{name}="{element.get(name)}" lies past the last frame, '
                    f'{_frames(symbol)}, of "{symbol.get("name")}"'
                )
    for child in symbol.named("place", "text"):
        first, last = _lifetime(child, symbol)
        if first > last:
            raise child.fault(f'from="{first}" lies after to="{last}"')
        for before, key in zip(child.children, child.children[1:]):
            if int(key.get("frame")) <= int(before.get("frame")):
                raise key.fault(
                    f'the key at frame {key.get("frame")} must come after '
                    f'the one at frame {before.get("frame")}'
                )


def _check_names(symbol: Element) -> None:
    labels = {}
    for label in symbol.named("label"):
        _declare(labels, label, "name")
    children = [child for child in symbol.named("place", "text") if child.get("name")]
    for index, child in enumerate(children):
        first, last = _lifetime(child, symbol)
        for other in children[:index]:
            other_first, other_last = _lifetime(other, symbol)
            name = child.get("name")
            if other.get("name") == name and first <= other_last and other_first <= last:
                raise child.fault(f'a child "{name}" already stands on line {other.line}')


def _check_poses(child: Element, symbol: Element | None) -> None:
    if symbol is None and child.get("follow") == "true":
        raise child.fault("only a placed symbol can follow")
    for element in child.walk():
        if (pose := element.get("pose")) is None:
            continue
        if symbol is None:
            raise element.fault("only a placed symbol has a pose")
        is_label = any(label.get("name") == pose for label in symbol.named("label"))
        if not is_label and not (pose.isdecimal() and 1 <= int(pose) <= _frames(symbol)):
            raise element.fault(f'"{symbol.get("name")}" has no label or frame "{pose}"')


def _start_tag(tag: str, attributes: dict[str, str]) -> str:
    return "<" + " ".join([tag, *(f'{k}="{escape(v)}"' for k, v in attributes.items())])


def _serialise(element: Element) -> str:
    text = escape(element.text.strip(), quote=False)
    start = _start_tag(element.tag, element.attributes)
    if not text and not element.children:
        return start + "/>"
    # White space inside a text field would be taken for its content.
    gap = "" if element.tag == "text" else "\n"
    content = gap.join([text, *map(_serialise, element.children)])
    return f"{start}>{content}{gap}</{element.tag}>"


class _Movie:
    """A movie file together with all that it includes."""

    def __init__(self, path: Path):
        self.inputs = {path}
        self._included = set()
        self._drawings, self._symbols, self._fonts = {}, {}, []
        self._top = self._take_in(path)

    def _file(self, element: Element) -> Path:
        path = Path(os.path.normpath(element.path.parent / element.get("src")))
        if not path.is_file():
            raise element.fault(f'no such file "{element.get("src")}"')
        self.inputs.add(path)
        return path

    def _take_in(self, path: Path) -> Element:
        self._included.add(path.resolve())
        top = xml_source.parse(path)
        if top.tag != "movie":
            raise top.fault(f"a movie starts with <movie>, not <{top.tag}>")
        movie_schema.check(top)
        for element in top.children:
            if element.tag == "symbol":
                _declare(self._symbols, element, "name")
                continue
            file = self._file(element)
            if element.tag == "drawing":
                _declare(self._drawings, element, "id")
            elif element.tag == "font":
                self._fonts.append(element)
            elif file.resolve() not in self._included:
                self._take_in(file)
        return top

    def check(self) -> None:
        root = self._top.get("root")
        if root is not None and root not in self._symbols:
            raise self._top.fault(f'unknown root symbol "{root}"')
        for symbol in self._symbols.values():
            _check_frames(symbol)
            _check_names(symbol)
            for child in symbol.named("place", "text"):
                _check_poses(child, self._placed_symbol(child))
        finite = set()
        for name in self._symbols:
            self._check_nesting([name], finite)

    def _placed_symbol(self, child: Element) -> Element | None:
        if child.tag == "place" and (child.get("drawing") is None) == (child.get("symbol") is None):
            raise child.fault('<place> needs either "drawing" or "symbol"')
        for kind, table in (("drawing", self._drawings), ("symbol", self._symbols)):
            if child.get(kind) is not None and child.get(kind) not in table:
                raise child.fault(f'unknown {kind} "{child.get(kind)}"')
        return self._symbols.get(child.get("symbol"))

    def _check_nesting(self, trail: list[str], finite: set[str]) -> None:
        for place in self._symbols[trail[-1]].named("place"):
            name = place.get("symbol")
            if name in trail:
                circle = " > ".join([*trail[trail.index(name) :], name])
                raise place.fault(f'symbol "{name}" contains itself: {circle}')
            if name is not None and name not in finite:
                self._check_nesting([*trail, name], finite)
        finite.add(trail[-1])

    def packed(self) -> str:
        symbols = self._symbols.values()
        placed = {place.get("drawing") for symbol in symbols for place in symbol.named("place")}
        lines = [_start_tag("movie", self._top.attributes) + ">"]
        for font in self._fonts:
            data = base64.b64encode(self._file(font).read_bytes()).decode()
            lines.append(f'{_start_tag("font", {"family": font.get("family")})}>{data}</font>')
        for name, element in self._drawings.items():
            if name in placed:
                svg = drawing.inline(self._file(element))
                lines.append(f'{_start_tag("drawing", {"id": name})}><![CDATA[{svg}]]></drawing>')
        return "\n".join([*lines, *map(_serialise, symbols), "</movie>\n"])
