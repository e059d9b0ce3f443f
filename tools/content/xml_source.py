"""An XML tree whose elements remember where they were written."""

from dataclasses import dataclass, field
from pathlib import Path
from xml.parsers import expat

from .files import Fault


@dataclass
class Element:
    tag: str
    attributes: dict[str, str]
    path: Path
    line: int
    children: list["Element"] = field(default_factory=list)
    text: str = ""

    def fault(self, reason: str) -> Fault:
        return Fault(self.path, self.line, reason)

    def get(self, name: str, default=None):
        return self.attributes.get(name, default)

    def named(self, *tags: str) -> list["Element"]:
        return [child for child in self.children if child.tag in tags]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()


def parse(path: Path) -> Element:
    parser = expat.ParserCreate()
    open_elements = [Element("", {}, path, 0)]

    def start(tag, attributes):
        element = Element(tag, attributes, path, parser.CurrentLineNumber)
        open_elements[-1].children.append(element)
        open_elements.append(element)

    def characters(text):
        open_elements[-1].text += text

    def entity(name, *_):
        raise Fault(path, parser.CurrentLineNumber, f'entity "{name}": entities are not allowed')

    parser.StartElementHandler = start
    parser.EndElementHandler = lambda tag: open_elements.pop()
    parser.CharacterDataHandler = characters
    parser.EntityDeclHandler = entity
    try:
        parser.Parse(path.read_bytes(), True)
    except expat.ExpatError as error:
        raise Fault(path, error.lineno, expat.ErrorString(error.code)) from None
    return open_elements[0].children[0]
