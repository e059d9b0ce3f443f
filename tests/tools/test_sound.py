import zipfile

from workshop import WorkshopTest, decode

from content import audio, effects, voices
from content.build import build
from content.files import Fault, run

HEAD = "speaker = -v en\nnumber = one | two | three\n[mp3]\n"


def seconds(mp3: bytes) -> float:
    samples, rate = decode(mp3)
    return len(samples) / rate


class VoiceTest(WorkshopTest):
    def test_a_template_stands_for_a_line_per_number(self):
        script = self.write(
            "voices.txt",
            HEAD + "say skip = sk'Ip\nhop{1-2}: Skip {number}, skipper: {number+1}! # Why",
        )
        self.assertEqual(
            {name: line.text for name, line in voices.read_script(script, {}).items()},
            {
                "mp3/hop1.mp3": "[[sk'Ip]] one, skipper: two!",
                "mp3/hop2.mp3": "[[sk'Ip]] two, skipper: three!",
            },
        )

    def test_a_faulty_script_is_refused_with_its_line(self):
        for line, reason in [
            ("hello there", "expected"),
            ("[../outside]", "expected"),
            ("a{1-3}: {number+1}", "no entry 4"),
            ("a{1-3}: {number-1}", "no entry 0"),
            ("a{1-3}: {times}", 'no list "times"'),
            ("a: {number}", "needs a range"),
            ("first{1-2}: Again", "already stands on line 4"),
            ("a: ...", "no sound"),
        ]:
            with self.subTest(line), self.assertRaisesRegex(Fault, f"voices.txt:5: .*{reason}"):
                script = self.write("voices.txt", f"{HEAD}first1: Hello\n{line}")
                voices.read_script(script, {})["mp3/a.mp3"].make(self.folder)

    def spoken(self) -> dict[str, bytes]:
        self.assertEqual(build(self.folder / "assets", self.folder, self.folder / "cache", 2), [])
        with zipfile.ZipFile(self.folder / "packs/en_core.zip") as pack:
            return {name.rpartition("/")[2]: pack.read(name) for name in pack.namelist()}

    def test_an_edit_or_a_recording_replaces_just_its_line(self):
        script = self.write("assets/locale/en/voices.txt", HEAD + "a: One.\nb: Two.\nc: Three.")
        before = self.spoken()
        script.write_text(HEAD + "a: One.\nb: Two little ducklings.\nc: Three.")
        recording = self.write("assets/locale/en/mp3/c.wav", b"")
        run(["sox", "-n", "-c", 2, recording, *"synth 2 sine 300 gain -30 pad 1 1".split()], script)

        after = self.spoken()

        self.assertEqual(after.keys(), {"a.mp3", "b.mp3", "c.mp3"})
        self.assertEqual(after["a.mp3"], before["a.mp3"])
        self.assertGreater(seconds(after["b.mp3"]), seconds(before["b.mp3"]) + 0.3)
        self.assertAlmostEqual(seconds(after["c.mp3"]), 2.3, delta=0.1)
        loudness = audio.loudness(*decode(after["c.mp3"]))
        self.assertAlmostEqual(loudness, audio.VOICE_LOUDNESS, delta=1)

        recording.rename(recording.with_name("misspelt.wav"))
        (fault,) = build(self.folder / "assets", self.folder, self.folder / "cache")
        self.assertIn('no line "mp3/misspelt"', fault)


class EffectTest(WorkshopTest):
    def test_a_recipe_gives_its_notes_at_its_level_and_always_the_same(self):
        recipe = self.write(
            "a.sound",
            "level -7\ntone at=0,1 lasts=0.5 pitch=400,900>1100\n"
            "noise lasts=0.1 pitch=900 gain=-60..-50",
        )
        mp3 = effects.render(recipe, self.folder / "cache")
        self.assertEqual(mp3, effects.render(recipe, self.folder / "another cache"))

        samples, rate = decode(mp3)

        def pitch(start: float) -> float:
            piece = samples[round(start * rate) : round((start + 0.1) * rate)]
            return 10 * sum(a < 0 <= b for a, b in zip(piece, piece[1:]))

        self.assertAlmostEqual(audio.loudness(samples, rate), audio.VOICE_LOUDNESS - 7, delta=0.5)
        self.assertAlmostEqual(pitch(0.2), 400, delta=20)
        self.assertAlmostEqual(pitch(1.2), 995, delta=20)

    def test_a_faulty_recipe_is_refused_with_its_line(self):
        for line, reason in [
            ("drum lasts=1", '"drum" is none of'),
            ("tone lasts=1", 'needs "pitch"'),
            ("tone lasts=1 pitch=400 colour=red", 'unknown setting "colour"'),
            ("tone lasts=1 pitch=400>nan", "pitch takes numbers"),
            ("level 3", "level takes numbers from -60 to 0"),
        ]:
            with self.subTest(line), self.assertRaisesRegex(Fault, f"a.sound:2: .*{reason}"):
                effects.render(self.write("a.sound", f"# A comment\n{line}"), self.folder)
