"""Checks the game's own content, in the built data folder that $ZORBEL_DATA names."""

import os
import unittest
import zipfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from xml.etree import ElementTree

import speeches
from workshop import PROJECT, decode

from content import audio, voices

LANGUAGES = ("ro", "en", "de", "es", "bg", "hu")
ROMANIAN_ONLY = ("level4", "level5", "level6")
IDLE_SECONDS = 20
SHARED_RECIPES = PROJECT / "assets/locale/all/global/mp3"


def is_effect(name: str) -> bool:
    recipe = Path(name).with_suffix(".sound").name
    return name.startswith("assets/generic/") or (SHARED_RECIPES / recipe).exists()


@unittest.skipUnless(os.environ.get("ZORBEL_DATA"), "set ZORBEL_DATA to a built data folder")
class DataTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        data = Path(os.environ["ZORBEL_DATA"])
        paths = (path for path in (data / "assets").rglob("*") if path.is_file())
        cls.files = {path.relative_to(data).as_posix(): path.read_bytes() for path in paths}
        for language in LANGUAGES:
            for kind in ("intro", "core"):
                with zipfile.ZipFile(data / f"packs/{language}_{kind}.zip") as pack:
                    cls.files |= {name: pack.read(name) for name in pack.namelist()}

        def measure(name):
            samples, rate = decode(cls.files[name])
            return len(samples) / rate, audio.loudness(samples, rate), audio.peak(samples)

        sounds = [name for name in cls.files if name.endswith(".mp3")]
        with ThreadPoolExecutor(4) as pool:
            cls.sounds = dict(zip(sounds, pool.map(measure, sounds)))

    def asset_lists(self):
        """Yields (folder, {asset id: file}) for each asset list in each language that needs it."""
        for name, content in self.files.items():
            if name.endswith("/xml/assets.xml"):
                folder = name.removesuffix("/xml/assets.xml")
                for language in LANGUAGES[:1] if folder.endswith(ROMANIAN_ONLY) else LANGUAGES:
                    roots = {"type_locale": f"locale/{language}", "type_specific_locale": "locale"}
                    yield folder, {
                        asset.get("name"): "/".join(
                            ["assets", roots.get(package.get("type"), "generic"), asset.get("path")]
                        )
                        for package in ElementTree.fromstring(content).iter("package")
                        for asset in package.findall("asset")
                    }

    def test_every_listed_file_exists_and_every_sound_is_listed(self):
        listed = {file for _, assets in self.asset_lists() for file in assets.values()}
        self.assertGreater(len(listed), 1000)
        with self.subTest("missing"):
            self.assertEqual(sorted(listed - self.files.keys()), [])
        with self.subTest("never listed"):
            self.assertEqual(sorted(self.sounds.keys() - listed), [])

    def test_actions_play_listed_sounds_that_end_before_the_idle_hint(self):
        lists = list(self.asset_lists())
        shared = next(assets for folder, assets in lists if folder.endswith("/global"))
        played = 0
        for folder, assets in lists:
            actions = ElementTree.fromstring(self.files.get(f"{folder}/xml/actions.xml", "<none/>"))
            for action in actions.iter("sound-play"):
                files = [(shared | assets).get(id) for id in action.get("soundIDs").split(";")]
                where = f'{folder}: {action.get("ID")}'
                self.assertNotIn(None, files, where)
                seconds = sum(self.sounds[file][0] for file in files)
                self.assertLess(seconds, IDLE_SECONDS - 2, files)
                played += 1
        self.assertGreater(played, 0)

    def queues(self):
        """Yields the files of each queue of voices that code can start, in each language."""
        for folder, assets in self.asset_lists():
            for ids in speeches.SPEECHES.get(Path(folder).name, ()):
                self.assertEqual([id for id in ids if id not in assets], [], folder)
                yield [assets[id] for id in ids]

    def test_code_asks_for_listed_voices_that_end_before_the_idle_hint(self):
        seconds, files = max(
            (sum(self.sounds[file][0] for file in files), files) for files in self.queues()
        )
        self.assertLess(seconds, IDLE_SECONDS - 2, files)

    def test_queued_lines_make_whole_sentences(self):
        words = {}
        for folder in (f"assets/locale/{language}" for language in LANGUAGES):
            script = voices.read_script(PROJECT / folder / voices.SCRIPT_NAME, {})
            words |= {f"{folder}/{path}": line.text for path, line in script.items()}
        for files in self.queues():
            lines = [words[file] for file in files]
            self.assertIn(lines[-1][-1], ".!?", lines)
            for before, line in zip(lines, lines[1:]):
                self.assertEqual(line[0].islower(), before[-1] not in ".!?", lines)

    def test_voices_are_even_effects_are_softer_and_nothing_clips(self):
        for name, (_, loudness, peak) in self.sounds.items():
            quietest, loudest = (-25, 0) if is_effect(name) else (-4, 1)
            with self.subTest(name):
                self.assertGreater(loudness, audio.VOICE_LOUDNESS + quietest)
                self.assertLess(loudness, audio.VOICE_LOUDNESS + loudest)
                self.assertLess(peak, -0.1)

    def test_the_ambience_joins_itself_in_a_lull(self):
        samples, rate = decode(self.files["assets/generic/global/mp3/ambience.mp3"])
        self.assertLess(audio.peak(samples[-rate // 20 :] + samples[: rate // 20]), -60)
