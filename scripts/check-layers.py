#!/usr/bin/env python3
"""Checks every #include of the game's own headers against the folder order.

A library folder (a row of the layout table in README.md) may include only itself and the folders
before it; inside platform/ the same holds for the subfolders, in the order of the table in
platform/README.md. The programs in tools/, bench/ and tests/ may include what they link (read from
their CMakeLists.txt) and their own files; a test may also use tests/support and the helpers of the
tests of what it links (tests/ mirrors the folders, so tests/app may use tests/ui's fixtures, and
tests/platform/anim those of tests/platform/render). Every folder exports the repository root as an include
path, so a wrong include of a header-only piece would otherwise compile.

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository this script sits in)
Prints each bad include as "file:line: <folder> may not include <header> (...)". Exit status: 0 when
every include is allowed, 1 when one is not, 2 when the tables or build files cannot be read.
"""

import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
# Folders of the layout table that hold programs rather than one layered library.
PROGRAM_FOLDERS = ("tools", "bench", "tests")
# The test support library's folder (tests/support, built as mw_testsupport, on every test's path).
TEST_SUPPORT = "support"


class SetupError(Exception):
    pass


# ---- tables ----

def read_table(path, heading):
    """The backticked folder names in the first column of the first table under `heading`, in order."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise SetupError(f"{path}: cannot read ({e.strerror})")
    try:
        start = next(i for i, l in enumerate(lines) if l.strip() == heading)
    except StopIteration:
        raise SetupError(f"{path}: no '{heading}' section")
    names, in_table = [], False
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        if not line.startswith("|"):
            if in_table:
                break
            continue
        in_table = True
        m = re.match(r"\|\s*`([^`/]+)/?`\s*\|", line)
        if m:
            names.append(m.group(1))
    if not names:
        raise SetupError(f"{path}: the '{heading}' section has no table of folders")
    if len(set(names)) != len(names):
        raise SetupError(f"{path}: a folder is listed twice under '{heading}'")
    return names


# ---- the programs' link lines ----

def cmake_calls(path):
    """(command, [arguments]) for each call in a CMakeLists.txt, comments removed."""
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    calls = []
    for m in re.finditer(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(([^()]*)\)", text):
        calls.append((m.group(1), m.group(2).split()))
    return calls


def linked_libraries(args, libraries):
    """The library folders named by mw_<folder> in a link line."""
    return [a[3:] for a in args if a.startswith("mw_") and a[3:] in libraries]


class Program:
    """A unit under tools/, bench/ or tests/: its folder and the library folders it links."""

    def __init__(self, folder, links, support=False, builds=()):
        self.folder = folder  # relative to the root, with "/" separators
        self.links = links  # library folder names
        self.support = support  # may include tests/support
        self.builds = set(builds)  # other programs' folders whose sources it compiles into itself


def test_programs(root, libraries):
    """tests/<dir> for each mw_test_folder(dir libs...) call, and tests/support."""
    path = os.path.join(root, "tests", "CMakeLists.txt")
    if not os.path.exists(path):
        return []
    calls = cmake_calls(path)
    globs, loops = {}, {}
    support_links = []
    for name, args in calls:
        if name == "file" and args[:1] == ["GLOB"] and len(args) >= 2:
            patterns = [a.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "") for a in args[2:] if "${CMAKE_CURRENT_SOURCE_DIR}/" in a]
            globs[args[1]] = patterns
        elif name == "foreach" and len(args) == 2 and re.fullmatch(r"\$\{\w+\}", args[1]):
            loops[args[0]] = args[1][2:-1]
        elif name == "target_link_libraries" and args[:1] == ["mw_testsupport"]:
            support_links = linked_libraries(args, libraries)
    programs = [Program(f"tests/{TEST_SUPPORT}", support_links, support=True)]
    # Further support targets built from a subfolder of tests/support (a glob or a source named
    # there) stand where the libraries they link stand.
    sources, target_links = {}, {}
    for name, args in calls:
        if name in ("add_library", "add_executable") and len(args) >= 2:
            folders = set()
            for a in args[1:]:
                m = re.fullmatch(r"\$\{(\w+)\}", a)
                for src in globs.get(m.group(1), []) if m else [a.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "")]:
                    if src.startswith(f"{TEST_SUPPORT}/") and src.count("/") >= 2:
                        folders.add(src.split("/")[0] + "/" + src.split("/")[1])
            if folders:
                sources[args[0]] = folders
        elif name == "target_link_libraries" and args:
            target_links.setdefault(args[0], []).extend(args[1:])
    for target, folders in sorted(sources.items()):
        links = linked_libraries(target_links.get(target, []), libraries)
        for folder in sorted(folders):
            programs.append(Program(f"tests/{folder}", links, support=True))
    tests_dir = os.path.join(root, "tests")
    # A subfolder with a CMakeLists.txt of its own (the fuzz programs) is one unit that links what its
    # programs link together, and may use the tests' helpers as a test at that layer may.
    for name, args in calls:
        if name != "add_subdirectory" or not args:
            continue
        sub = f"tests/{args[0]}"
        if not os.path.exists(os.path.join(root, sub, "CMakeLists.txt")):
            continue
        links, builds = [], []
        for p in folder_programs(root, sub, libraries):
            links += [l for l in p.links if l not in links]
            folder = os.path.normpath(p.folder).replace(os.sep, "/")
            if folder != sub:
                builds.append(folder)
        programs.append(Program(sub, links, support=True, builds=builds))
    for name, args in calls:
        if name != "mw_test_folder" or not args:
            continue
        links = linked_libraries(args[1:], libraries)
        m = re.fullmatch(r"\$\{(\w+)\}", args[0])
        if not m:
            programs.append(Program(f"tests/{args[0]}", links, support=True))
            continue
        patterns = globs.get(loops.get(m.group(1), ""), [])
        if not patterns:
            raise SetupError(f"{path}: cannot tell which folders mw_test_folder({args[0]} ...) builds")
        for pattern in patterns:
            for d in sorted(os.listdir(os.path.join(tests_dir, os.path.dirname(pattern)))):
                rel = f"{os.path.dirname(pattern)}/{d}"
                if fnmatch.fnmatch(rel, pattern) and os.path.isdir(os.path.join(tests_dir, rel)):
                    programs.append(Program(f"tests/{rel}", links, support=True))
    return programs


def folder_programs(root, folder, libraries):
    """The executables of tools/ or bench/: each add_executable's source folders and its link line.
    Sources given through a variable (a glob) make the whole folder one unit."""
    path = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.exists(path):
        return []
    calls = cmake_calls(path)
    links = {}
    for name, args in calls:
        if name == "target_link_libraries" and args:
            links.setdefault(args[0], []).extend(linked_libraries(args[1:], libraries))
    programs = []
    for name, args in calls:
        if name != "add_executable" or not args:
            continue
        target, sources = args[0], [a for a in args[1:] if a not in ("WIN32", "MACOSX_BUNDLE", "EXCLUDE_FROM_ALL")]
        dirs = set()
        for s in sources:
            dirs.add("" if "${" in s else os.path.dirname(s))
        for d in sorted(dirs):
            programs.append(Program(f"{folder}/{d}".rstrip("/"), links.get(target, [])))
    return programs


# ---- includes ----

def includes_of(text):
    """(line number, header, quoted) for each #include "..." or <...> outside comments and string literals."""
    found = []
    in_block = False  # inside /* */
    raw_end = None  # the closing )delim" of a raw string literal being read
    line_comment = False  # a // comment continued by a trailing backslash
    for number, line in enumerate(text.splitlines(), 1):
        if line_comment:
            line_comment = line.endswith("\\")
            continue
        i = 0
        if not in_block and raw_end is None:
            m = re.match(r'\s*#\s*include\s*(?:"([^"\n]+)"|<([^>\n]+)>)', line)
            if m:
                found.append((number, m.group(1) or m.group(2), m.group(1) is not None))
                i = m.end()
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    break
                in_block, i = False, end + 2
            elif raw_end is not None:
                end = line.find(raw_end, i)
                if end < 0:
                    break
                i, raw_end = end + len(raw_end), None
            elif line.startswith("//", i):
                line_comment = line.endswith("\\")
                break
            elif line.startswith("/*", i):
                in_block, i = True, i + 2
            elif line[i] in "\"'":
                m = re.compile(r'R"([^ ()\\\t\n]{0,16})\(').match(line, i - 1) if i > 0 and line[i - 1] == "R" and line[i] == '"' else None
                if m:
                    raw_end, i = ")" + m.group(1) + '"', m.end()
                    continue
                quote, i = line[i], i + 1
                while i < len(line) and line[i] != quote:
                    i += 2 if line[i] == "\\" else 1
                i += 1
            else:
                i += 1
    return found


def resolve(root, source, header, quoted=True):
    """The included file relative to the root, as the compiler finds it: next to the including file
    (quoted only), then from the root, then (in tests) from tests/. None for a file outside the tree."""
    bases = ([os.path.dirname(source)] if quoted else []) + [""]
    if source.startswith("tests/"):
        bases.append("tests")
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, header)).replace(os.sep, "/")
        if candidate.startswith("../"):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


class Layers:
    def __init__(self, root):
        self.root = root
        self.folders = read_table(os.path.join(root, "README.md"), "## Layout")
        for f in PROGRAM_FOLDERS:
            if f not in self.folders:
                raise SetupError(f"README.md: the layout table has no {f}/ row")
        self.libraries = [f for f in self.folders if f not in PROGRAM_FOLDERS]
        self.platform = []
        if "platform" in self.libraries and os.path.isdir(os.path.join(root, "platform")):
            self.platform = read_table(os.path.join(root, "platform", "README.md"), "## Order")
        self.programs = test_programs(root, self.libraries)
        for f in ("tools", "bench"):
            self.programs += folder_programs(root, f, self.libraries)

    def program_of(self, path):
        best = None
        for p in self.programs:
            if path == p.folder or path.startswith(p.folder + "/"):
                if best is None or len(p.folder) > len(best.folder):
                    best = p
        return best

    def rank(self, program):
        """Where a test program stands in the layers: the last folder it links, and for the tests of a
        platform subfolder that subfolder's place."""
        last = max((self.libraries.index(l) for l in program.links), default=-1)
        parts = program.folder.split("/")
        sub = len(self.platform)
        if len(parts) == 3 and parts[:2] == ["tests", "platform"] and parts[2] in self.platform:
            sub = self.platform.index(parts[2])
        return (last, sub)

    def unit(self, path):
        """Who a file belongs to, as (kind, name): a platform subfolder, a library folder or a program."""
        parts = path.split("/")
        top = parts[0]
        if top == "platform" and len(parts) > 2:
            return ("platform", "platform/" + parts[1])
        if top in PROGRAM_FOLDERS:
            p = self.program_of(path)
            return ("program", p.folder if p else None)
        if top in self.libraries:
            return ("library", top)
        return ("other", None)

    def check_file(self, path):
        """The bad includes of one file, as messages."""
        with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as f:
            includes = includes_of(f.read())
        kind, name = self.unit(path)
        errors = []
        for line, header, quoted in includes:
            target = resolve(self.root, path, header, quoted)
            if target is None:
                continue  # not in the tree (a system or generated header)
            why = self.refusal(path, kind, name, target)
            if why:
                errors.append(f"{path}:{line}: {why[0]} may not include {header} ({why[1]})")
        return errors

    def refusal(self, path, kind, name, target):
        """(who, reason) when the file may not include target; None when it may."""
        t_kind, t_name = self.unit(target)
        t_top = target.split("/")[0]
        if kind == "program":
            p = self.program_of(path)
            if t_kind == "program":
                if t_name == p.folder or (p.support and t_name == f"tests/{TEST_SUPPORT}"):
                    return None
                if any(target.startswith(b + "/") for b in p.builds):
                    return None
                other = self.program_of(target)
                # Test folders mirror the layers: a test may use the helpers of the tests of what it links.
                if other and p.support and other.support and self.rank(other) < self.rank(p):
                    return None
                # Shared test support (tests/support/<part>) serves every test at or above its layer.
                if (other and p.support and other.folder.startswith(f"tests/{TEST_SUPPORT}/")
                        and self.rank(other)[0] <= self.rank(p)[0]):
                    return None
                return (p.folder, f"{t_name or target} is another program")
            if t_top not in self.libraries:
                return None
            last = max((self.libraries.index(l) for l in p.links), default=-1)
            if self.libraries.index(t_top) <= last:
                return None
            if last < 0:
                return (p.folder, "it links no library folder")
            return (p.folder, f"{t_top} comes after {self.libraries[last]}, the last folder it links")
        me = name.split("/")[0] if kind == "platform" else name
        if kind not in ("platform", "library"):
            return None
        if t_top in PROGRAM_FOLDERS:
            return (me, f"{t_top} comes after {me}")
        if t_top not in self.libraries:
            return None
        if self.libraries.index(t_top) > self.libraries.index(me):
            return (me, f"{t_top} comes after {me}")
        if kind == "platform" and t_kind == "platform" and t_name != name:
            a, b = name.split("/")[1], t_name.split("/")[1]
            if b not in self.platform:
                return (name, f"{t_name} is not in platform/README.md's order")
            if a in self.platform and self.platform.index(b) > self.platform.index(a):
                return (name, f"{t_name} comes after {name}")
        return None

    def check(self):
        errors = []
        # Every platform subfolder must have a place in the order.
        if self.platform:
            pdir = os.path.join(self.root, "platform")
            for d in sorted(os.listdir(pdir)):
                if os.path.isdir(os.path.join(pdir, d)) and d not in self.platform:
                    errors.append(f"platform/{d}: not in the order of platform/README.md")
        for top in self.folders:
            base = os.path.join(self.root, top)
            if not os.path.isdir(base):
                continue
            for dirpath, dirnames, filenames in os.walk(base):
                dirnames.sort()
                for fn in sorted(filenames):
                    if not fn.endswith(SOURCE_SUFFIXES):
                        continue
                    path = os.path.relpath(os.path.join(dirpath, fn), self.root).replace(os.sep, "/")
                    if top in PROGRAM_FOLDERS and self.program_of(path) is None:
                        errors.append(f"{path}: no program in {top}/CMakeLists.txt builds this folder")
                        continue
                    errors += self.check_file(path)
        return errors


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(root)
    try:
        errors = Layers(root).check()
    except SetupError as e:
        print(f"check-layers: {e}", file=sys.stderr)
        return 2
    for e in errors:
        print(e)
    if errors:
        print(f"check-layers: {len(errors)} include(s) against the folder order (README.md, platform/README.md)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
