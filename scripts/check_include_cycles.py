#!/usr/bin/env python3
"""Fails when the sources' includes form a cycle between units, a header and
its source file counting as one unit (memo.h with memo.cpp): each unit may
include only units below it, never one that includes it back.

    scripts/check_include_cycles.py
"""
import pathlib
import re
import sys

SOURCES = pathlib.Path(__file__).resolve().parent.parent / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unit_of(path):
    return path.relative_to(SOURCES).with_suffix("").as_posix()


def included_units(path):
    for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
        for candidate in (path.parent / name, SOURCES / name):
            if candidate.is_file():
                yield unit_of(candidate.resolve())
                break


def main():
    graph = {}
    for path in sorted(SOURCES.rglob("*")):
        if path.suffix in (".h", ".cpp"):
            unit = unit_of(path)
            graph.setdefault(unit, set()).update(u for u in included_units(path) if u != unit)
    # Depth-first search; a unit met again while still on the path closes a cycle.
    state = {}
    cycles = []

    def visit(unit, path):
        state[unit] = "open"
        for next_unit in sorted(graph.get(unit, ())):
            if state.get(next_unit) == "open":
                cycles.append(path[path.index(next_unit):] + [next_unit])
            elif next_unit not in state:
                visit(next_unit, path + [next_unit])
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            visit(unit, [unit])
    for cycle in cycles:
        print("include cycle: " + " -> ".join(cycle))
    return 1 if cycles else 0


if __name__ == "__main__":
    sys.exit(main())
