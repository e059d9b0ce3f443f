from xml.etree import ElementTree

from workshop import WorkshopTest

from content import pattern
from content.files import Fault


class PatternTest(WorkshopTest):
    def test_loops_nest_run_side_by_side_and_reach_into_included_files(self):
        shared = self.write(
            "shared/waits.xml",
            '<pattern><for i="1..2" ms="100 250"><wait ID="w{n}{i}" delay="{ms}"/></for></pattern>',
        )
        source = self.write(
            "actions.pattern.xml",
            '<actions><for n="7 9..10"><group><include src="shared/waits.xml"/></group></for></actions>',
        )
        content, read = pattern.expand(source)
        groups = ElementTree.fromstring(content)
        self.assertEqual(
            [[(wait.get("ID"), wait.get("delay")) for wait in group] for group in groups],
            [[(f"w{n}1", "100"), (f"w{n}2", "250")] for n in (7, 9, 10)],
        )
        self.assertEqual(read, {source, shared.resolve()})

    def test_a_faulty_pattern_is_refused_with_its_line(self):
        for body, reason in (
            ('<a ID="{n}"/>', 'gives "n" a value'),
            ('<for n="1 2" m="1"/>', "same number of values"),
            ('<include src="nowhere.xml"/>', "cannot include"),
            ('<include src="x.pattern.xml"/>', "includes itself"),
        ):
            with self.subTest(body), self.assertRaisesRegex(Fault, f"x.pattern.xml:2.*{reason}"):
                pattern.expand(self.write("x.pattern.xml", f"<actions>\n{body}</actions>"))
