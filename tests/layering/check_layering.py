#!/usr/bin/env python3
"""Checks every #include under src/ against the folder order and the library graph that CMake
writes.

The top-level folders of src/ stand in one order, bottom to top (FOLDER_ORDER): a file
includes headers of its own folder and of the folders below it, and a library links only
libraries of those, so the folder list reads as the architecture.

A file may include headers of its own library, of the libraries it links and of those they
link PUBLIC, transitively. A header that other libraries (or tests) include may include only
what its library passes on: itself and its PUBLIC links. On top of that some arrows are
forbidden whatever the links say:
- the model (src/model) never reaches the platform (src/platform), not even through a link;
- only views folders (src/views, any .../views) and the application (src/app) use Qt Gui,
  Widgets or Svg;
- only the simulated desktop itself (src/platform/sim) and the application use it.
The library graph has no cycle.

Usage: check_layering.py <graph.json> <repository root>
"""

import json
import os
import re
import sys
from dataclasses import dataclass

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".cpp")
SCANNED_FOR_USE = ("src", "tests", "bench")

# The top-level folders of src/, bottom to top.
FOLDER_ORDER = ("foundation", "platform", "localisation", "views", "model", "repository", "system",
                "layout-picker", "catalog", "scenes", "session", "editor", "overview", "app")


@dataclass(frozen=True)
class Violation:
    path: str
    line: int
    message: str

    def __str__(self):
        return f"{self.path}:{self.line}: {self.message}"


def is_under(folder, parent):
    return folder == parent or folder.startswith(parent + "/")


def top_folder(folder):
    """The top-level folder of src/ that a folder lies in ("src/system/spaces" -> "system")."""
    parts = folder.split("/")
    return parts[1] if len(parts) > 1 else None


def level(folder):
    """The place of the folder's top-level folder in FOLDER_ORDER; None outside it."""
    top = top_folder(folder)
    return FOLDER_ORDER.index(top) if top in FOLDER_ORDER else None


def stands_above(folder, other):
    """Whether `folder` lies in a top-level folder above the one `other` lies in."""
    mine, theirs = level(folder), level(other)
    return mine is not None and theirs is not None and mine > theirs


def is_application(folder):
    return is_under(folder, "src/app")


def is_views_folder(folder):
    return "views" in folder.split("/")[1:] or is_application(folder)


def may_use_sim(folder):
    return is_under(folder, "src/platform/sim") or is_application(folder)


def source_files(root, top):
    for directory, subdirectories, files in os.walk(os.path.join(root, top)):
        subdirectories.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as file:
        for number, text in enumerate(file, start=1):
            match = INCLUDE.match(text)
            if match:
                yield number, match.group(1) == '"', match.group(2)


class Graph:
    def __init__(self, description):
        self.targets = description["targets"]
        self.view_only_qt_folders = description.get("viewOnlyQtHeaderFolders", [])
        self.by_folder = {target["folder"]: name for name, target in self.targets.items()}

    def links(self, name, kinds=("public", "private")):
        target = self.targets.get(name)
        if target is None:
            return []
        return [dependency for kind in kinds for dependency in target[kind]]

    def public_closure(self, name):
        seen, pending = set(), [name]
        while pending:
            current = pending.pop()
            if current not in seen:
                seen.add(current)
                pending.extend(self.links(current, ("public",)))
        return seen

    def usable(self, name):
        result = {name}
        for dependency in self.links(name):
            result |= self.public_closure(dependency)
        return result

    def linked(self, name):
        """Everything the library ends up linked with, PUBLIC or PRIVATE, transitively."""
        seen, pending = set(), list(self.links(name))
        while pending:
            current = pending.pop()
            if current not in seen:
                seen.add(current)
                pending.extend(self.links(current))
        return seen

    def folder(self, name):
        target = self.targets.get(name)
        return target["folder"] if target else None

    def cycle(self):
        state = {}

        def visit(name, trail):
            state[name] = "open"
            for dependency in self.links(name):
                if dependency not in self.targets:
                    continue
                if state.get(dependency) == "open":
                    return trail + [name, dependency]
                if dependency not in state:
                    found = visit(dependency, trail + [name])
                    if found:
                        return found
            state[name] = "done"
            return None

        for name in sorted(self.targets):
            if name not in state:
                found = visit(name, [])
                if found:
                    return found[found.index(found[-1]):]
        return None


class Checker:
    def __init__(self, graph, root):
        self.graph = graph
        self.root = root
        self.violations = []
        self.includes_checked = 0

    def resolve(self, including, header):
        """The repository path of a quoted include, or None when no file of src/ matches."""
        for candidate in (os.path.join("src", header), os.path.join(os.path.dirname(including), header)):
            candidate = os.path.normpath(candidate).replace(os.sep, "/")
            if is_under(os.path.dirname(candidate), "src") and os.path.isfile(os.path.join(self.root, candidate)):
                return candidate
        return None

    def is_view_only_qt(self, header):
        module = header.split("/")[0]
        if "/" in header:
            return any(os.path.basename(folder) == module for folder in self.graph.view_only_qt_folders)
        return any(os.path.isfile(os.path.join(folder, header)) for folder in self.graph.view_only_qt_folders)

    def fail(self, path, line, message):
        self.violations.append(Violation(path, line, message))

    def run(self):
        graph = self.graph
        if not graph.targets:
            self.fail("graph", 0, "the library graph lists no library")
        cycle = graph.cycle()
        if cycle:
            self.fail("graph", 0, "the libraries link in a cycle: " + " -> ".join(cycle))
        self.check_links()

        files = list(source_files(self.root, "src"))
        if not files:
            self.fail("src", 0, "no source file found")
        resolved = {}  # path -> [(line, header path, target)]
        for path in files:
            target = graph.by_folder.get(os.path.dirname(path))
            if target is None:
                self.fail(path, 0, "the folder is no library of the graph")
                continue
            resolved[path] = self.check_file(path, target)
        self.check_exposed_headers(resolved)
        return self.violations

    def check_links(self):
        graph = self.graph
        for name in sorted(graph.targets):
            folder = graph.folder(name)
            if level(folder) is None:
                self.fail(folder, 0, f"{name}: src/{top_folder(folder)} has no place in the folder order "
                                     "(FOLDER_ORDER in tests/layering/check_layering.py)")
            if is_under(folder, "src/model"):
                for other in sorted(graph.linked(name)):
                    if graph.folder(other) and is_under(graph.folder(other), "src/platform"):
                        self.fail(folder, 0, f"{name} (model) is linked with the platform library {other}")
            # Direct links suffice below: a library that reaches them through another is
            # reported at that other library.
            direct = graph.links(name)
            for other in direct:
                other_folder = graph.folder(other)
                if other_folder and stands_above(other_folder, folder):
                    self.fail(folder, 0, f"{name} links {other} of src/{top_folder(other_folder)}, which stands "
                                         f"above src/{top_folder(folder)}")
            if not is_views_folder(folder):
                for other in direct:
                    other_folder = graph.folder(other)
                    if other in ("Qt6::Gui", "Qt6::Widgets", "Qt6::Svg") or (
                            other_folder and is_views_folder(other_folder)):
                        self.fail(folder, 0, f"{name} is no views library but links {other}")
            if not may_use_sim(folder):
                for other in direct:
                    other_folder = graph.folder(other)
                    if other_folder and is_under(other_folder, "src/platform/sim"):
                        self.fail(folder, 0, f"{name} links the simulated desktop ({other})")

    def check_file(self, path, target):
        graph = self.graph
        folder = os.path.dirname(path)
        usable = graph.usable(target)
        found = []
        for line, quoted, header in includes_of(self.root, path):
            self.includes_checked += 1
            if not quoted:
                if not is_views_folder(folder) and self.is_view_only_qt(header):
                    self.fail(path, line, f"<{header}> is Qt Gui, Widgets or Svg: only views folders and src/app use it")
                continue
            header_path = self.resolve(path, header)
            if header_path is None:
                self.fail(path, line, f'"{header}" is no header of src/')
                continue
            header_folder = os.path.dirname(header_path)
            owner = graph.by_folder.get(header_folder)
            if owner is None:
                self.fail(path, line, f'"{header}" lies in {header_folder}, which is no library of the graph')
                continue
            found.append((line, header_path, owner))
            if stands_above(header_folder, folder):
                self.fail(path, line, f'"{header}" lies in src/{top_folder(header_folder)}, which stands above '
                                      f"src/{top_folder(folder)}: a folder includes only from itself and the "
                                      "folders below it")
            if owner not in usable:
                self.fail(path, line, f'"{header}" belongs to {owner}, which {target} does not link '
                                      "(directly, or through PUBLIC links of what it links)")
            if is_under(folder, "src/model") and is_under(header_folder, "src/platform"):
                self.fail(path, line, f'"{header}": the model never uses the platform')
            if is_under(header_folder, "src/platform/sim") and not may_use_sim(folder):
                self.fail(path, line, f'"{header}": only src/platform/sim and src/app use the simulated desktop')
        return found

    def check_exposed_headers(self, resolved):
        """Headers that other libraries or tests include pass on only their PUBLIC links."""
        graph = self.graph
        exposed = set()
        for top in SCANNED_FOR_USE:
            for path in source_files(self.root, top):
                folder = os.path.dirname(path)
                for _, quoted, header in includes_of(self.root, path):
                    header_path = self.resolve(path, header) if quoted else None
                    if header_path and os.path.dirname(header_path) != folder:
                        exposed.add(header_path)
        pending = [path for path in exposed if path in resolved]
        while pending:
            header = pending.pop()
            for _, included, owner in resolved[header]:
                if owner == graph.by_folder.get(os.path.dirname(header)) and included not in exposed:
                    exposed.add(included)
                    if included in resolved:
                        pending.append(included)
        for header in sorted(exposed):
            if header not in resolved:
                continue
            target = graph.by_folder[os.path.dirname(header)]
            passed_on = graph.public_closure(target)
            kept = graph.usable(target) - passed_on  # an include of neither was reported already
            for line, _, owner in resolved[header]:
                if owner in kept:
                    self.fail(header, line, f"other libraries include this header, but {target} links {owner} "
                                            "PRIVATE: link it PUBLIC or keep the include out of the header")


def main(arguments):
    if len(arguments) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(arguments[1], encoding="utf-8") as file:
        graph = Graph(json.load(file))
    checker = Checker(graph, arguments[2])
    violations = checker.run()
    for violation in violations:
        print(violation)
    if violations:
        print(f"layering: {len(violations)} violation(s)")
        return 1
    print(f"layering: {checker.includes_checked} includes of {len(graph.by_folder)} libraries checked, no violation")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
