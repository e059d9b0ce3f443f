#!/usr/bin/env python3
"""Turns the asset sources into the game's data folder, remaking only what has changed."""

import argparse
import os
import sys
from pathlib import Path

from content.build import build


def default_cache() -> Path:
    if chosen := os.environ.get("ZORBEL_BUILD_CACHE"):
        return Path(chosen)
    return Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "zorbel-build"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", type=Path, required=True, help="the assets folder")
    parser.add_argument("--output", type=Path, required=True, help="the data folder to fill")
    parser.add_argument("--jobs", type=int, help="files made at once (default: one per core)")
    parser.add_argument(
        "--cache",
        type=Path,
        default=default_cache(),
        help="where synthesised audio is kept for all build folders "
        "(default: $ZORBEL_BUILD_CACHE, or $XDG_CACHE_HOME/zorbel-build)",
    )
    options = parser.parse_args()
    if not options.source.is_dir():
        parser.error(f"{options.source} is not a folder")
    if options.jobs is not None and options.jobs < 1:
        parser.error("--jobs must be at least 1")
    try:
        faults = build(options.source.resolve(), options.output, options.cache, options.jobs)
    except OSError as error:
        faults = [str(error)]
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
