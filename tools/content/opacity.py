"""Rewrites a shape's `opacity` as the opacity of its one paint, which looks the same.

For each `opacity` the SVG renderer clears and blends a layer as large as the whole drawing. In a
piece of scenery that is three quarters of the time it takes to draw.
"""

import re
from xml.dom import minidom

_SHAPES = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"}
_INITIAL = {"fill": "black", "stroke": "none", "fill-opacity": None, "stroke-opacity": None}
# With any of these, attributes alone do not tell how a shape is painted.
_BEYOND_ATTRIBUTES = re.compile(r"style|marker|mask|pattern|filter|inherit")


def _showings(element, inherited, by_id, trail=()):
    """Each shape with its paint, once for every place in which it shows."""
    paint = {name: element.getAttribute(name) or value for name, value in inherited.items()}
    if element.tagName in _SHAPES:
        yield element, paint
    children = [node for node in element.childNodes if node.nodeType == node.ELEMENT_NODE]
    if element.tagName == "use":
        target = element.getAttribute("href") or element.getAttribute("xlink:href")
        children = [by_id[target]] if target in by_id else []
    for child in children:
        if child.tagName != "defs" and child not in trail:
            yield from _showings(child, paint, by_id, (*trail, element))


def _only_paint(paint):
    """Of "fill" and "stroke" the one that shows, if just one does and it is opaque."""
    shown = [name for name in ("fill", "stroke") if paint[name] != "none"]
    return shown[0] if len(shown) == 1 and paint[shown[0] + "-opacity"] is None else None


def fold(text: str) -> str:
    if "opacity" not in text or _BEYOND_ATTRIBUTES.search(text):
        return text
    svg = minidom.parseString(text).documentElement
    by_id = {"#" + node.getAttribute("id"): node for node in svg.getElementsByTagName("*")}
    paints = {}
    for shape, paint in _showings(svg, _INITIAL, by_id):
        paints.setdefault(shape, set()).add(_only_paint(paint))
    for shape, (name, *others) in paints.items():
        if name and not others and shape.hasAttribute("opacity"):
            shape.setAttribute(name + "-opacity", shape.getAttribute("opacity"))
            shape.removeAttribute("opacity")
    return svg.toxml()
