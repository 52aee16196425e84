#!/usr/bin/env python3
"""Gives every file of a tree a small content, for measuring
zwirnel-report --content on many small files:

    bench/fill_small_contents.py DIR

A file's content depends on its name (letter case ignored) and on its
folder's path: of the files of one name, those whose folder's path hashes
alike hold the same bytes (one in three kinds of folder), so a group holds
equal and differing members. Sizes run from 16 to about 1,000 bytes, so
some members of a group differ in length and some only in their bytes.
The same tree always gets the same contents.
"""
import hashlib
import os
import sys


def content(folder: str, name: str) -> bytes:
    kind = hashlib.blake2b(folder.encode("utf-8", "surrogateescape"), digest_size=1).digest()[0] % 3
    seed = hashlib.blake2b(f"{name.lower()}|{kind}".encode("utf-8", "surrogateescape"), digest_size=8).digest()
    size = 16 + int.from_bytes(seed[:2], "little") % 1000
    return (seed * (size // len(seed) + 1))[:size]


def main() -> None:
    for folder, _, files in os.walk(sys.argv[1]):
        for name in files:
            with open(os.path.join(folder, name), "wb") as out:
                out.write(content(folder, name))


if __name__ == "__main__":
    main()
