import base64
from xml.etree import ElementTree

from workshop import DOT, WorkshopTest

from content import movie, opacity
from content.files import Fault


class MovieTest(WorkshopTest):
    def test_a_packed_movie_stands_alone(self):
        styled = DOT.replace("<circle", "<style><![CDATA[g > a {fill: red}]]></style><circle")
        self.write("art/dot.svg", '<?xml version="1.0"?>\n' + styled)
        self.write("art/font.ttf", b"\0\1font")
        self.write(
            "art/shared.xml",
            """<movie><include src="shared.xml"/><font family="Round" src="font.ttf"/>
            <drawing id="dot" src="dot.svg"/><drawing id="spare" src="dot.svg"/>
            <symbol name="eye"><place drawing="dot"/></symbol></movie>""",
        )
        self.write(
            "a.movie/movie.xml",
            """<movie root="face"><include src="../art/shared.xml"/>
            <include src="../a.movie/../art/shared.xml"/>
            <symbol name="face" frames="2"><place symbol="eye" pose="1"/>
            <text name="a&amp;b">1 &lt; 2 <key frame="2" x="3"/></text></symbol></movie>""",
        )

        packed, inputs = movie.pack(self.folder / "a.movie")

        top = ElementTree.fromstring(packed)
        self.assertEqual(
            [(child.tag, child.attrib) for child in top],
            [
                ("font", {"family": "Round"}),
                ("drawing", {"id": "dot"}),
                ("symbol", {"name": "eye"}),
                ("symbol", {"name": "face", "frames": "2"}),
            ],
        )
        self.assertEqual(top.get("root"), "face")
        self.assertEqual(base64.b64decode(top[0].text), b"\0\1font")
        self.assertEqual(ElementTree.fromstring(top[1].text)[0].text, "g > a {fill: red}")
        field = top[3][1]
        self.assertEqual((field.get("name"), field.text, field[0].get("x")), ("a&b", "1 < 2", "3"))
        self.assertEqual(
            {path.name for path in inputs}, {"movie.xml", "shared.xml", "dot.svg", "font.ttf"}
        )

    def assert_refused(self, where: str, reason: str):
        with self.assertRaises(Fault) as caught:
            movie.pack(self.folder)
        self.assertRegex(str(caught.exception), f"/{where}: .*{reason}")

    def test_a_faulty_symbol_is_refused_with_its_line(self):
        self.write("dot.svg", DOT)
        for content, reason in [
            ("<place drawing='dot'></plaec>", "mismatched tag"),
            ("<sprite/>", "<sprite> does not belong"),
            ("<place drawing='dot' angle='3'/>", 'no attribute "angle"'),
            ("<place drawing='dot' x='nan'/>", "must be a number"),
            ("<label name='a'/>", 'needs the attribute "frame"'),
            ("<place drawing='spot'/>", 'unknown drawing "spot"'),
            ("<place drawing='dot' symbol='eye'/>", "either"),
            ("<stop frame='0'/>", "from 1"),
            ("<stop frame='6'/>", "past the last frame"),
            ("<place drawing='dot' from='4' to='3'/>", "lies after"),
            ("<place drawing='dot'><key frame='3'/><key frame='3'/></place>", "must come after"),
            ("<label name='a' frame='1'/><label name='a' frame='2'/>", "already stands"),
            ("<text name='a' to='3'/><text name='a' from='3'/>", "already stands"),
            ("</symbol><symbol name='eye'>", "already stands"),
            ("<place symbol='eye'><key frame='2' pose='shut'/></place>", 'or frame "shut"'),
            ("<place symbol='eye' pose='2'/>", 'no label or frame "2"'),
            ("<place symbol='b'/></symbol><symbol name='b'><place symbol='a'/>", "a > b > a"),
        ]:
            with self.subTest(content):
                self.write(
                    "movie.xml",
                    "<movie><drawing id='dot' src='dot.svg'/><symbol name='eye'/>\n"
                    f"<symbol name='a' frames='5'>\n{content}</symbol></movie>",
                )
                self.assert_refused("movie.xml:3", reason)

    def test_opacity_is_folded_into_a_paint_only_where_that_looks_the_same(self):
        shape = "<path id='p' opacity='.5' {}/>"
        shared = "<defs>" + shape.format("") + "</defs><use href='#p' fill='none' stroke='red'/>"
        for body, expected in [
            (shape.format(""), "fill-opacity"),
            (shape.format("fill='none' stroke='red'"), "stroke-opacity"),
            (shared, "stroke-opacity"),
            (shared + "<use href='#p'/>", "opacity"),
            ("<g stroke='red'>" + shape.format("") + "</g>", "opacity"),
            ("<g fill-opacity='.2'>" + shape.format("") + "</g>", "opacity"),
            (shape.format("style='stroke: red'"), "opacity"),
            ("<g id='g'><use href='#g'/>" + shape.format("") + "</g>", "fill-opacity"),
        ]:
            with self.subTest(body):
                path = ElementTree.fromstring(opacity.fold(f"<svg>{body}</svg>")).find(".//path")
                self.assertEqual([name for name in path.attrib if "opacity" in name], [expected])

    def test_a_drawing_must_stand_alone(self):
        self.write(
            "movie.xml",
            "<movie><drawing id='d' src='d.svg'/>"
            "<symbol name='a'><place drawing='d'/></symbol></movie>",
        )
        for svg, reason in [
            ("\n<svg width='4' height='4'/>", "viewBox"),
            ("<svg viewBox='0 0 1 1'>\n<image href='photo.png'/></svg>", "photo.png"),
            ("<svg viewBox='0 0 1 1'>\n<g style='fill: url(\"b.svg#c\")'/></svg>", "b.svg"),
            ("<svg viewBox='0 0 1 1'>\n<g fill='url(#sky)'/></svg>", 'the id "sky"'),
        ]:
            with self.subTest(svg):
                self.write("d.svg", svg)
                self.assert_refused("d.svg:2", reason)
