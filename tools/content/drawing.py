"""SVG drawings: checked to stand alone, then inlined in a movie or rendered as a picture."""

import re
from html import escape
from pathlib import Path

from . import opacity, xml_source
from .files import read_text, run

_CSS_REFERENCE = re.compile(r"""(?:url\(|@import)\s*['"]?([^'")\s]*)""")


def _references(element):
    for name, value in element.attributes.items():
        if name.rpartition(":")[2] == "href":
            yield value
        else:
            yield from _CSS_REFERENCE.findall(value)
    if element.tag == "style":
        yield from _CSS_REFERENCE.findall(element.text)


def _check_view_box(svg) -> None:
    try:
        _, _, width, height = map(float, svg.get("viewBox", "").replace(",", " ").split())
    except ValueError:
        raise svg.fault('a drawing needs a viewBox="x y width height"') from None
    if not (width > 0 and height > 0):
        raise svg.fault("the viewBox is empty")


def _check(path: Path) -> None:
    svg = xml_source.parse(path)
    if svg.tag != "svg":
        raise svg.fault(f"a drawing starts with <svg>, not <{svg.tag}>")
    _check_view_box(svg)
    ids = {element.get("id") for element in svg.walk()}
    for element in svg.walk():
        for target in _references(element):
            if not target.startswith("#"):
                raise element.fault(f'a drawing refers to no other file, but names "{target[:60]}"')
            if target.startswith("#") and target[1:] not in ids:
                raise element.fault(f'nothing in this drawing has the id "{target[1:]}"')


def inline(path: Path) -> str:
    """The drawing's text, fit to stand in one CDATA section."""
    _check(path)
    text = re.sub(r"^<\?xml.*?\?>", "", read_text(path), flags=re.S)
    text = opacity.fold(text)
    text = re.sub(r"<!\[CDATA\[(.*?)]]>", lambda cdata: escape(cdata[1], False), text, flags=re.S)
    return text.replace("]]>", "]]&gt;").strip()


def render_png(path: Path) -> bytes:
    _check(path)
    return run(["rsvg-convert", "--format=png"], path, stdin=path.read_bytes())
