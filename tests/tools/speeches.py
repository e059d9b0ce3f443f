"""What the levels' code can ask to be said: by level folder, the voice ids of each queue."""

import re

from workshop import PROJECT

TEN = range(1, 11)
OUTROS = ("outroWinSnd", "outroNeutralSnd0", "outroFailSnd0")


def _alone(*ids):
    return [(id,) for id in ids]


def _map():
    table = (PROJECT / "src/game/core/SoundIDs.h").read_text()
    greetings = re.findall(r'LEVEL_0_\w+ = "(\w+)"', table)
    assert greetings, "the map's voices have moved"
    return _alone(*greetings, *(f"appear{level}" for level in range(1, 6)))


def _counting(intro):
    """Levels 1 and 2. Their intro speaks alone, and the first run goes on from it at once."""
    speeches = _alone(*OUTROS)
    for n in TEN:
        speeches += _alone(f"idle1_{n}", f"idle2_{n}")
        for visit in (0, 1):
            speeches.append((intro(visit, n), f"introRun0{visit + 1}", f"introRun{n}"))
    return speeches


def _level2():
    slips = [("wrong21", f"wrong22{k}", f"wrong23{n}") for k in TEN for n in TEN]
    return _counting("introSnd{}{}".format) + _alone("wrong11", "correct1") + slips


def _duck_line(numbers, last, idles=("1", "2"), runs=("",), outros=("outroFailSnd0",)):
    """Nothing is asked after the `last` number. Levels 4 to 6 have no outro for a win."""
    speeches = [("introSnd0", "introRun01"), ("introSnd1", "introRun02")]
    speeches += _alone(*(f"idle{idle}" for idle in idles))
    speeches += [(f"outroRun{run}", outro) for run in runs for outro in outros]
    for n in numbers:
        question = () if n == last else (f"correct3{n}",)
        speeches += [(f"correct1{n}", f"correct2{r}", *question) for r in (1, 2, 3)]
        speeches += [(str(n), f"already{r}") for r in (1, 2, 3)]
        speeches += [("wrong11", f"wrong21{k}", f"wrong12{n}") for k in numbers]
    return speeches


SPEECHES = {
    "intro": _map(),
    "level1": _counting("introSnd{}".format) + _alone(*map(str, TEN)),
    "level2": _level2(),
    "level3": _duck_line(TEN, last=10, outros=OUTROS),
    "level4": _duck_line(range(1, 6), last=1),
    "level5": _duck_line(TEN, last=1),
    "level6": _duck_line(TEN, last=10, idles=("11", "12", "21", "22"), runs=("1", "2")),
}
