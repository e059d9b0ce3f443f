"""Makes an XML file from a pattern, in which what repeats is written once.

<for n="1..3" colour="red green blue"> stands for its children, once for each set of values, with "{n}" and
"{colour}" in their attributes replaced. <include src="file"/> stands for the children of that file's root.
"""

import re
from pathlib import Path
from xml.etree import ElementTree

from . import xml_source
from .xml_source import Element

ENDING = ".pattern.xml"


def _values(text: str) -> list[str]:
    values = []
    for word in text.split():
        if span := re.fullmatch(r"(\d+)\.\.(\d+)", word):
            values += map(str, range(int(span[1]), int(span[2]) + 1))
        else:
            values.append(word)
    return values


def _attributes(element: Element, variables: dict) -> dict:
    def value_of(match):
        if match[1] not in variables:
            raise element.fault(f'no enclosing <for> gives "{match[1]}" a value')
        return variables[match[1]]

    return {name: re.sub(r"\{(\w+)\}", value_of, text) for name, text in element.attributes.items()}


def _expand(element: Element, variables: dict, files: tuple[Path, ...], read: set[Path]):
    """Yields what the element stands for. `files` are those that are being included, outermost first."""

    def content(parent, variables=variables, files=files):
        return [made for child in parent.children for made in _expand(child, variables, files, read)]

    attributes = _attributes(element, variables)
    if element.tag == "for":
        columns = [_values(text) for text in attributes.values()]
        if len({len(column) for column in columns}) != 1:
            raise element.fault("<for> needs variables, each with the same number of values")
        for row in zip(*columns):
            yield from content(element, variables | dict(zip(attributes, row)))
    elif element.tag == "include":
        path = (element.path.parent / attributes.get("src", "")).resolve()
        if not path.is_file() or path in files:
            raise element.fault(f"cannot include {path}: it is missing, or includes itself")
        read.add(path)
        yield from content(xml_source.parse(path), files=(*files, path))
    else:
        made = ElementTree.Element(element.tag, attributes)
        made.text = element.text.strip()
        made.extend(content(element))
        yield made


def expand(source: Path) -> tuple[bytes, set[Path]]:
    """Gives the file's content and the sources that were read for it."""
    root, read = xml_source.parse(source), {source}
    if root.tag in ("for", "include"):
        raise root.fault(f"<{root.tag}> cannot be the root")
    (made,) = _expand(root, {}, (source.resolve(),), read)
    ElementTree.indent(made)
    return ElementTree.tostring(made, "utf-8") + b"\n", read
