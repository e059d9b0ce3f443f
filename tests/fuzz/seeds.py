"""seeds.py TARGET DATA OUT: writes a fuzzer's first inputs, made from the built data wherever that has any."""

import copy
import io
import json
import struct
import subprocess
import sys
import zipfile
from pathlib import Path
from xml.etree import ElementTree


def symbol_alone(movie, root):
    """The movie cut down to one symbol and what it places: small inputs run many times as fast."""
    parts = {(part.tag, part.get("name") or part.get("id")): part for part in movie}
    needed = [("symbol", root)]
    for key in needed:
        for place in parts[key].iter("place"):
            kind = "drawing" if "drawing" in place.attrib else "symbol"
            if (kind, place.get(kind)) not in needed:
                needed.append((kind, place.get(kind)))
    small = ElementTree.Element("movie", root=root)
    small.extend(copy.deepcopy(parts[key]) for key in needed)
    return ElementTree.tostring(small)


def movie(data):
    for path in sorted(data.rglob("*.movie")):
        whole = ElementTree.parse(path).getroot()
        seeds = (symbol_alone(whole, symbol.get("name")) for symbol in whole.iter("symbol"))
        yield from (seed for seed in seeds if len(seed) < 6000)


def pack(data):
    with zipfile.ZipFile(data / "packs/en_core.zip") as source:
        one_of_a_kind = {Path(name).suffix: name for name in source.namelist()}
        entries = {name: source.read(name) for name in one_of_a_kind.values()}
    entries = {name: content[:2000] if name.endswith(".mp3") else content for name, content in entries.items()}
    icon = entries.pop(one_of_a_kind[".png"])
    # A palette PNG keeps its transparency in a chunk of its own.
    for name, kind in (("icon.png", "png"), ("icon.jpg", "jpg"), ("palette.png", "png8")):
        shrink = ["convert", "-", "-resize", "8x8", "-strip", f"{kind}:-"]
        entries[f"assets/locale/en/{name}"] = subprocess.check_output(shrink, input=icon)
    entries["assets/locale/en/buttons.movie"] = (data / "library/buttons.movie").read_bytes()
    entries["assets/locale/en/rich.xml"] = (
        b'<l><texts locale="en"><module id="m"><text id="t"><![CDATA[<p align="center"><b>a</b><br>&amp;&#233;'
        b'<font face="Andika" size="20" color="#ff0000"><i><u>b c</u></i></font></p>]]></text></module></texts></l>')
    for name, content in entries.items():
        yield name.rpartition(".")[2].encode() + b"\n" + content
        for method in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
            archive = io.BytesIO()
            with zipfile.ZipFile(archive, "w", method) as writer:
                writer.writestr("assets/", "")
                writer.writestr(name, content)
            yield archive.getvalue()


def action_alone(file, action):
    """The actions file cut down to one action and the earlier ones that it names."""
    named, kept = set(), []
    for other in reversed(file[:list(file).index(action) + 1]):
        if other is action or other.get("id", other.get("ID")) in named:
            kept.insert(0, other)
            named.update(word for part in other.iter() for value in part.attrib.values() for word in value.split(","))
    small = ElementTree.Element("actions")
    small.extend(kept)
    return ElementTree.tostring(small)


def actions(data):
    files = [file for path in sorted(data.rglob("*.xml")) for file in ElementTree.parse(path).iter("actions")]
    stand_ins = {"target": "a", "startFrame": "one", "stopFrame": "two", "endFrame": "two", "endBeforeFrame": "three",
                 "soundIDs": "x"}
    for element in (element for file in files for element in file.iter() if not element.tag.endswith("Parameter")):
        element.attrib.update({name: value for name, value in stand_ins.items() if name in element.attrib})
    for file in [ElementTree.parse(Path(__file__).with_name("every-action.xml")).getroot(), *files]:
        seeds = (action_alone(file, action) for action in file)
        yield from (seed for seed in seeds if len(seed) < 1000)


def remoting(_data):
    def text(content):
        return struct.pack(">H", len(content)) + content

    number = struct.pack(">d", 1)
    reply3 = b"\x11\x0a\x0b\x01\x0dstatus\x06\x05ok\x09data%s\x09time\x05" + number.replace(b"%", b"%%") + b"\x01"
    reply0 = b"\x03" + text(b"status") + b"\x02" + text(b"ok") + text(b"data") + b"%s" + text(b"") + b"\x09"
    bodies = [reply3 % value for value in (
        b"\x04\x01", b"\x08\x01" + number, b"\x0c\x05ab", b"\x0b\x11<a>b</a>", b"\x09\x05\x03k\x06\x00\x01\x02\x03",
        b"\x09\x07\x01\x0a\x13\x03C\x03m\x01\x0a\x01\x02\x0a\x04")]
    bodies += [reply0 % value for value in (
        b"\x00" + number, b"\x0b" + number + b"\0\0", b"\x0f\0\0\0\x04<a/>", b"\x0c\0\0\0\x011",
        b"\x0a\0\0\0\x03\x08\0\0\0\0\0\0\x09\x07\0\x02\x10" + text(b"C") + b"\0\0\x09")]
    header = text(b"name") + b"\0\0\0\0\x01\x05"
    for body in bodies:
        for target in (b"/1/onResult", b"/1/onStatus"):
            yield b"\0\x03\0\x01" + header + b"\0\x01" + text(target) + text(b"null") + b"\xff" * 4 + body


def store(_data):
    for content in (
            {"lang": {"en": {"levels": [1, 0, 0], "sessions": [3, 1, 0, 0]}}},
            {"UDID": "1", "game": {"gl": {"2": {"t": 1.5, "s": 1, "f": 0}}, "ss": [{"d": "", "t": 1, "s": 1, "l": 2}]}},
            {"creations": ["pellora/game/1.jpg", "pellora/stats.obj"]},
            [{"uuid": None, "label": "\u0103", "value": -1e30, "done": True}]):
        yield json.dumps(content, separators=(",", ":")).encode()


if __name__ == "__main__":
    target, data_folder, output = sys.argv[1:]
    makers = {maker.__name__: maker for maker in (movie, pack, actions, remoting, store)}
    for index, seed in enumerate(dict.fromkeys(makers[target](Path(data_folder)))):
        Path(output, f"seed-{index}").write_bytes(seed)
