"""Decides what the data folder holds, and makes the part of it that is out of date."""

import io
import json
import os
import time
import zipfile
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from . import drawing, effects, movie, pattern, voices, xml_source
from .files import Fault, write_atomically

STATE_FILE = ".content-state.json"
EVERY_LANGUAGE = "all"
_INSTALLED_AT = {"generic": "assets/generic"}
_NOT_INSTALLED = ("art", "locale")
_MAP_FOLDER = "levels/intro/"
_TOOLS = sorted(Path(__file__).parent.glob("*.py"))


@dataclass(frozen=True)
class Conversion:
    """One file of the game, made from the source of the same name."""

    source: Path

    @staticmethod
    def product_name(name: str) -> str:
        endings = {".png.svg": ".png", ".sound": ".mp3", pattern.ENDING: ".xml"}
        for ending, replacement in endings.items():
            if name.endswith(ending):
                return name.removesuffix(ending) + replacement
        return name

    def make(self, cache: Path) -> tuple[bytes, set[Path]]:
        """Gives the file's content and the sources that were read for it."""
        name = self.source.name
        if name.endswith(".movie"):
            return movie.pack(self.source)
        if name.endswith(".png.svg"):
            return drawing.render_png(self.source), {self.source}
        if name.endswith(".sound"):
            return effects.render(self.source, cache), {self.source}
        if name.endswith(pattern.ENDING):
            return pattern.expand(self.source)
        if name.endswith(".xml"):
            xml_source.parse(self.source)
        return self.source.read_bytes(), {self.source}


@dataclass(frozen=True)
class Output:
    """A file of the data folder: the product of one job, or an archive of many."""

    jobs: dict
    is_archive: bool = False

    def sources(self) -> list[str]:
        return sorted({str(job.source) for job in self.jobs.values()})

    def assemble(self, contents: list[bytes]) -> bytes:
        if not self.is_archive:
            return contents[0]
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as archive:
            for name, content in sorted(zip(self.jobs, contents)):
                entry = zipfile.ZipInfo(name)  # Undated, so that equal sources give equal bytes.
                entry.external_attr = 0o644 << 16
                archive.writestr(entry, content, zipfile.ZIP_DEFLATED)
        return buffer.getvalue()


def _entries(folder: Path) -> list[Path]:
    paths = sorted(folder.iterdir()) if folder.is_dir() else []
    return [path for path in paths if not path.name.startswith(".") and path.suffix != ".md"]


def _sources(path: Path):
    if path.is_dir() and path.suffix != ".movie":
        for entry in _entries(path):
            yield from _sources(entry)
    else:
        yield path


def _conversions(folder: Path, top: Path) -> dict:
    """The jobs for the sources in a folder, by their product's path from `top`."""
    jobs = {}
    for source in _sources(folder):
        name = Conversion.product_name(source.relative_to(top).as_posix())
        if name in jobs:
            raise Fault(source, 1, f"{jobs[name].source} already makes {name}")
        jobs[name] = Conversion(source)
    return jobs


def _with_voices(jobs: dict) -> dict:
    """Puts a language's lines in place of its script and recordings. A finished MP3 file wins."""
    if voices.SCRIPT_NAME not in jobs:
        return jobs
    recordings, others = {}, {}
    for name, job in jobs.items():
        stem, ending = os.path.splitext(name)
        if ending in voices.RECORDING_ENDINGS:
            recordings[stem] = job.source
        elif name != voices.SCRIPT_NAME:
            others[name] = job
    return voices.read_script(jobs[voices.SCRIPT_NAME].source, recordings) | others


def _language_packs(folder: Path) -> dict[str, Output]:
    shared = folder.with_name(EVERY_LANGUAGE)
    jobs = _conversions(shared, shared) if shared.is_dir() else {}
    jobs |= _with_voices(_conversions(folder, folder))
    packs = {"intro": {}, "core": {}}
    for name, job in jobs.items():
        kind = "intro" if name.startswith(_MAP_FOLDER) else "core"
        packs[kind][f"assets/locale/{folder.name}/{name}"] = job
    return {f"packs/{folder.name}_{kind}.zip": Output(packs[kind], True) for kind in packs}


def _plan(source: Path) -> dict[str, Output]:
    outputs = {}
    for entry in _entries(source):
        if entry.name not in _NOT_INSTALLED:
            for name, job in _conversions(entry, source).items():
                top, slash, rest = name.partition("/")
                outputs[_INSTALLED_AT.get(top, top) + slash + rest] = Output({name: job})
    for folder in _entries(source / "locale"):
        if folder.is_dir() and folder.name != EVERY_LANGUAGE:
            outputs |= _language_packs(folder)
    return outputs


def _stamp(path) -> list[int] | None:
    try:
        status = os.stat(path)
    except OSError:
        return None
    return [status.st_mtime_ns, status.st_size]


def _make(job, cache: Path, build_start: int):
    content, inputs = job.make(cache)
    stamps = {str(path): _stamp(path) for path in inputs}
    for path, stamp in stamps.items():
        if stamp and build_start < stamp[0] <= time.time_ns():
            stamps[path] = None  # Saved during the build, perhaps after it was read.
    return content, stamps


class _DataFolder:
    """The installed files, with a record of what each one was made from."""

    def __init__(self, root: Path):
        self._root = root
        self._tools = [_stamp(path) for path in _TOOLS]
        try:
            self._records = json.loads((root / STATE_FILE).read_bytes())
        except (OSError, ValueError):
            self._records = {}

    def is_current(self, name: str, output: Output) -> bool:
        record = self._records.get(name, {})
        return (
            record.get("tools") == self._tools
            and record["sources"] == output.sources()
            and record["product"] == _stamp(self._root / name)
            and all(_stamp(path) == stamp for path, stamp in record["inputs"].items())
        )

    def install(self, name: str, output: Output, results: list) -> None:
        write_atomically(self._root / name, output.assemble([content for content, _ in results]))
        self._records[name] = {
            "tools": self._tools,
            "sources": output.sources(),
            "product": _stamp(self._root / name),
            "inputs": {path: stamp for _, inputs in results for path, stamp in inputs.items()},
        }

    def remove_all_but(self, names) -> None:
        """Removes only what an earlier build installed: the folder may hold other things."""
        for name in self._records.keys() - names:
            del self._records[name]
            (self._root / name).unlink(missing_ok=True)
            for parent in Path(name).parents[:-1]:
                folder = self._root / parent
                if folder.is_dir() and not any(folder.iterdir()):
                    folder.rmdir()

    def save(self) -> None:
        write_atomically(self._root / STATE_FILE, json.dumps(self._records).encode())


def build(source: Path, destination: Path, cache: Path, jobs: int | None = None) -> list[str]:
    """Brings the data folder up to date. Gives the faults found; all that is sound is installed."""
    start = time.time_ns()
    try:
        outputs = _plan(source)
    except Fault as fault:
        return [str(fault)]
    data = _DataFolder(destination)
    data.remove_all_but(outputs.keys())
    faults = []
    try:
        with ProcessPoolExecutor(jobs) as pool:
            pending = {
                name: [pool.submit(_make, job, cache, start) for job in output.jobs.values()]
                for name, output in outputs.items()
                if not data.is_current(name, output)
            }
            for name, futures in pending.items():
                try:
                    data.install(name, outputs[name], [future.result() for future in futures])
                except Fault as fault:
                    faults.append(str(fault))
    finally:
        data.save()
    return list(dict.fromkeys(faults))
