#!/usr/bin/env python3
"""Checks one movie and packs it into a self-contained file."""

import argparse
import sys
from pathlib import Path

from content import movie
from content.files import Fault, write_atomically


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source", type=Path, help="the movie's folder, or its XML file")
    parser.add_argument("output", type=Path, help="the packed file to write")
    options = parser.parse_args()
    try:
        packed, _ = movie.pack(options.source)
        write_atomically(options.output, packed)
    except (Fault, OSError) as error:
        sys.exit(str(error))


if __name__ == "__main__":
    main()
