import shutil
import zipfile

from workshop import DOT, WorkshopTest

from content.build import STATE_FILE, build

MOVIE = """<movie><drawing id="dot" src="../../art/dot.svg"/>
<symbol name="a"><place drawing="dot"/></symbol></movie>"""


class BuildTest(WorkshopTest):
    def setUp(self):
        super().setUp()
        self.data = self.folder / "data"
        self.write("assets/art/dot.svg", DOT)
        self.write("assets/library/back.movie/movie.xml", MOVIE)
        self.write("assets/generic/global/logic.xml", "<logic/>")
        self.write("assets/locale/all/icon.png.svg", DOT)
        self.write("assets/locale/all/texts.xml", "<shared/>")
        self.write("assets/locale/en/texts.xml", "<english/>")
        self.write("assets/locale/en/levels/intro/note.txt", "map")

    def build(self) -> list[str]:
        return build(self.folder / "assets", self.data, self.folder / "cache", 2)

    def installed(self) -> dict:
        files = (path for path in self.data.rglob("*.*") if path.name != STATE_FILE)
        return {str(path.relative_to(self.data)): path.stat().st_mtime_ns for path in files}

    def rebuilt(self) -> set[str]:
        before = self.installed()
        self.assertEqual(self.build(), [])
        return {name for name, time in self.installed().items() if before.get(name) != time}

    def test_sources_land_in_their_places_and_packs_are_reproducible(self):
        self.assertEqual(
            self.rebuilt(),
            {
                "library/back.movie",
                "assets/generic/global/logic.xml",
                "packs/en_intro.zip",
                "packs/en_core.zip",
            },
        )
        with zipfile.ZipFile(self.data / "packs/en_intro.zip") as intro:
            self.assertEqual(intro.namelist(), ["assets/locale/en/levels/intro/note.txt"])
        with zipfile.ZipFile(self.data / "packs/en_core.zip") as core:
            self.assertEqual(core.read("assets/locale/en/texts.xml"), b"<english/>")
            self.assertEqual(core.read("assets/locale/en/icon.png")[:4], b"\x89PNG")
            self.assertEqual({entry.date_time[0] for entry in core.infolist()}, {1980})

    def test_only_what_changed_is_made_again(self):
        self.build()
        self.assertEqual(self.rebuilt(), set())
        self.write("assets/art/dot.svg", DOT.replace("circle", "ellipse"))
        self.assertEqual(self.rebuilt(), {"library/back.movie"})
        (self.folder / "assets/locale/en/texts.xml").unlink()
        self.assertEqual(self.rebuilt(), {"packs/en_core.zip"})
        (self.data / "packs/en_intro.zip").unlink()
        self.assertEqual(self.rebuilt(), {"packs/en_intro.zip"})

    def test_stale_outputs_go_but_foreign_files_stay(self):
        self.build()
        foreign = self.write("data/library/notes.txt", "mine")
        shutil.rmtree(self.folder / "assets/generic")
        shutil.rmtree(self.folder / "assets/library")
        self.build()
        self.assertFalse((self.data / "assets").exists())
        self.assertEqual(list(foreign.parent.iterdir()), [foreign])

    def test_a_fault_is_told_on_every_run_and_spares_the_rest(self):
        broken = self.write("assets/generic/global/logic.xml", "<logic>\n</logik>")
        for _ in range(2):
            self.assertEqual(self.build(), [f"{broken}:2: mismatched tag"])
        self.assertIn("library/back.movie", self.installed())
