"""Checks that what the action and logic files name is in the built movies of $ZORBEL_DATA."""

import os
import unittest
from collections import Counter
from pathlib import Path
from xml.etree import ElementTree
from xml.etree.ElementTree import Element

FRAMES = ("startFrame", "endFrame", "endBeforeFrame", "stopFrame")
LOOKS = ("idle", "over", "out", "down", "up", "click", "dClick")
POPUP_SYMBOLS = {"popup_parental": "parental_popup"}


class Clip:
    """A symbol of a movie; or a drawing or text field, which has no symbol."""

    def __init__(self, movie: Element, name: str | None):
        self._movie = movie
        self._symbol = movie.find(f"symbol[@name='{name}']") if name else Element("symbol")
        self.members = {}

    def find(self, path: str) -> list["Clip"]:
        """All that can stand at the dotted path, on one frame or another."""
        if path in ("", "__base"):
            return [self]
        name, _, rest = path.partition(".")
        children = [
            Clip(self._movie, child.get("symbol"))
            for child in self._symbol
            if child.tag in ("place", "text") and child.get("name") == name
        ]
        found = [clip for child in children for clip in child.find(rest)]
        for place, member in self.members.items():
            if path.startswith(place + "."):
                found += member.find(path.removeprefix(place + "."))
        return found

    def has_frame(self, frame: str) -> bool:
        if frame.isdecimal():
            return 1 <= int(frame) <= int(self._symbol.get("frames", 1))
        return self._symbol.find(f"label[@name='{frame}']") is not None


def lacks(base: Clip, script: Element):
    """Yields each path and frame that the script names and the clip does not have."""
    for element in script.iter():
        path = element.get("target") or element.get("pathFromMainMC")
        if path is None or element.tag.endswith("Parameter"):
            continue
        clips = base.find(path)
        if not clips:
            yield path
        for clip in clips:
            for child in filter(None, element.get("children", "").split(";")):
                if not clip.find(child):
                    yield f"{path}.{child}"
            for frame in filter(None, map(element.get, FRAMES + LOOKS)):
                if not frame.startswith(("ev:", "act:", "__def")) and not clip.has_frame(frame):
                    yield f"{path} at {frame}"


def actions_named(script: Element):
    for element in script.iter():
        for name, value in element.attrib.items():
            is_reference = name in ("actionID", "actions") or name.endswith("Action")
            if is_reference or element.tag == "doAction":
                yield from value.split(",")


def actions_defined(script: Element) -> set[str]:
    return {e.get("id") or e.get("ID") for e in script.iter() if e.tag != "doAction"}


@unittest.skipUnless(os.environ.get("ZORBEL_DATA"), "set ZORBEL_DATA to a built data folder")
class ReferencesTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        data = Path(os.environ["ZORBEL_DATA"])
        cls.generic = data / "assets/generic"
        cls.movies = {path: ElementTree.parse(path).getroot() for path in data.rglob("*.movie")}
        cls.exports = [
            (symbol.get("name"), movie)
            for movie in cls.movies.values()
            for symbol in movie.findall("symbol[@export='true']")
        ]

    def xml(self, path: str) -> Element:
        return ElementTree.parse(self.generic / path).getroot()

    def root_of(self, path: str) -> Clip:
        movie = self.movies[self.generic / path]
        return Clip(movie, movie.get("root"))

    def exported(self, name: str) -> Clip:
        return Clip(dict(self.exports)[name], name)

    def test_exported_names_are_unique(self):
        counts = Counter(name for name, _ in self.exports)
        self.assertEqual([name for name, count in counts.items() if count > 1], [])

    def test_levels_name_only_clips_frames_and_actions_that_exist(self):
        levels = [path.parts[-3] for path in self.generic.glob("levels/*/xml/actions.xml")]
        self.assertGreaterEqual(len(levels), 8)
        for level in levels:
            with self.subTest(level):
                main = self.xml(f"levels/{level}/xml/assets.xml").find(".//asset[@name='mainMC']")
                base = self.root_of(main.get("path"))
                if level == "pellora":  # whose code puts its screens in place
                    base.members["screens_ph.playscreen"] = self.root_of("levels/pellora/play.movie")
                actions = self.xml(f"levels/{level}/xml/actions.xml")
                logic = self.xml(f"levels/{level}/xml/logic.xml")
                self.assertEqual([*lacks(base, actions), *lacks(base, logic)], [])
                named = {*actions_named(actions), *actions_named(logic)}
                self.assertEqual(named - actions_defined(actions), set())

    def test_popups_name_only_clips_and_frames_that_exist(self):
        for popup in self.xml("global/xml/pulogic.xml"):
            with self.subTest(popup.get("id")):
                base = self.exported(POPUP_SYMBOLS.get(popup.get("id"), popup.get("id")))
                self.assertEqual(list(lacks(base, popup)), [])

    def test_every_reward_credit_language_and_character_has_its_picture(self):
        for reward in self.xml("levels/intro/xml/logic.xml").iter("reward"):
            self.assertIn(reward.get("linkageName"), dict(self.exports))

        shell = self.xml("levels/pellora/xml/logic.xml")
        packs = self.xml("global/xml/logic.xml").find("availableExtensionPacks")
        languages = packs.get("availableLanguageList").upper().split(",")
        labels = [credit.get("frameLabel") for credit in shell.findall(".//person[@frameLabel]")]
        for label in labels + languages + [f"{language}-D" for language in languages]:
            self.assertTrue(self.exported("credits_icon").has_frame(label), label)

        [icon] = self.exported("oxelloader_custom").find("icon")
        for character in (row.get("characterId") for row in shell.iter("icon")):
            self.assertTrue(icon.has_frame(character), character)
            self.assertTrue(self.exported("customization_screen").find(character), character)
