#!/usr/bin/env python3
"""Fails on a library that links, or a source file that includes, a folder
that README's layout table lists below its own: each folder of src/ may use
only the folders above it, so the layers point one way.

Reads the table (its folder and library columns, in order), every
CMakeLists.txt under src/ (the zwirnel_* libraries each target of a folder
links) and every source file's includes of another folder's headers.

    scripts/check_layers.py [PROJECT_DIR]
"""
import pathlib
import re
import sys

ROW = re.compile(r"^\| `src/([^`]+)/` \| `(zwirnel_[a-z_]+)` \|")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIBRARY = re.compile(r"\bzwirnel_[a-z_]+\b")
# The calls whose arguments name the libraries a target links.
LINKING = re.compile(r"\b(zwirnel_add_library|target_link_libraries)\s*\(([^)]*)\)", re.DOTALL)


def layer_table(project):
    """The folders in the table's order, and each library's folder."""
    folders, owner = [], {}
    for line in (project / "README.md").read_text(encoding="utf-8").splitlines():
        row = ROW.match(line)
        if row:
            folders.append(row.group(1))
            owner[row.group(2)] = row.group(1)
    return folders, owner


def folder_of(path, folders):
    """The table's folder that holds path (relative to src/), the deepest."""
    holders = [f for f in folders if path == f or path.startswith(f + "/")]
    return max(holders, key=len) if holders else None


def link_faults(project, folders, owner, rank):
    faults = []
    for cmake in sorted((project / "src").rglob("CMakeLists.txt")):
        folder = folder_of(cmake.parent.relative_to(project / "src").as_posix(), folders)
        where = cmake.relative_to(project)
        if folder is None:
            faults.append(f"{where}: its folder is not in README's layout table")
            continue
        for call in LINKING.finditer(cmake.read_text(encoding="utf-8")):
            for library in LIBRARY.findall(call.group(2)):
                used = owner.get(library)
                if used is None:
                    faults.append(f"{where}: {library} is no library of README's layout table")
                elif rank[used] > rank[folder]:
                    faults.append(f"{where}: links {library} of src/{used}/, listed below src/{folder}/")
    return faults


def include_faults(project, folders, rank):
    faults = []
    sources = project / "src"
    for path in sorted(sources.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = folder_of(path.parent.relative_to(sources).as_posix(), folders)
        for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="surrogateescape")):
            if (path.parent / name).is_file() or not (sources / name).is_file():
                continue  # a header of its own folder, or none of ours
            used = folder_of(pathlib.PurePosixPath(name).parent.as_posix(), folders)
            if used is not None and folder is not None and rank[used] > rank[folder]:
                faults.append(f"{path.relative_to(project)}: includes {name} of src/{used}/, listed below src/{folder}/")
    return faults


def main():
    project = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    folders, owner = layer_table(project)
    if not folders:
        print("README.md holds no layout table", file=sys.stderr)
        return 1
    rank = {folder: place for place, folder in enumerate(folders)}
    faults = link_faults(project, folders, owner, rank) + include_faults(project, folders, rank)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
