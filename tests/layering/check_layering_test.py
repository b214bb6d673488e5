#!/usr/bin/env python3
"""The layering check on small trees: every rule catches its wrong include or link, and a
tree that keeps the rules passes."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402


def library(folder, public=(), private=()):
    return {"folder": folder, "public": list(public), "private": list(private)}


# foundation <- platform <- sim; foundation <- model; model and platform <- spaces (model
# PUBLIC, platform PRIVATE); spaces <- windows; views over Qt Widgets, the theme over them;
# spaces/views above both; the application over the windows and the theme.
LIBRARIES = {
    "foundation": library("src/foundation", public=["Qt6::Core"]),
    "platform": library("src/platform", public=["foundation"]),
    "sim": library("src/platform/sim", public=["platform"]),
    "model": library("src/model", public=["foundation"]),
    "spaces": library("src/system/spaces", public=["model"], private=["platform"]),
    "windows": library("src/system/windows", public=["spaces"]),
    "views": library("src/views", public=["foundation", "Qt6::Widgets"]),
    "spaces_views": library("src/system/spaces/views", private=["spaces", "views"]),
    "theme": library("src/views/theme", public=["views"]),
    "app": library("src/app", private=["windows", "theme", "sim"]),
}

# A tree that keeps every rule.
CLEAN_FILES = {
    "src/foundation/Clock.h": "#include <QString>\n#include <vector>\n",
    "src/platform/ScreenList.h": '#include "foundation/Clock.h"\n',
    "src/platform/sim/SimScreens.h": '#include "platform/ScreenList.h"\n',
    "src/model/Layout.h": '#include "foundation/Clock.h"\n',
    "src/system/spaces/Access.h": '#include "model/Layout.h"\n',
    "src/system/spaces/Access.cpp": '#include "Access.h"\n#include "platform/ScreenList.h"\n',
    "src/system/windows/Window.cpp": '#include "system/spaces/Access.h"\n#include "foundation/Clock.h"\n',
    "src/views/Label.h": "#include <QWidget>\n",
    "src/system/spaces/views/Badge.cpp": '#include "views/Label.h"\n#include "system/spaces/Access.h"\n',
    "src/views/theme/Accent.h": '#include "views/Label.h"\n',
    "src/app/Status.cpp": '#include "system/windows/Window.h"\n#include "views/theme/Accent.h"\n'
                          '#include "platform/sim/SimScreens.h"\n#include <QWidget>\n',
    "src/system/windows/Window.h": '#include "system/spaces/Access.h"\n',
}


class Tree:
    def __init__(self, files, libraries):
        self.directory = tempfile.TemporaryDirectory()
        self.root = self.directory.name
        qt = os.path.join(self.root, "qt", "QtWidgets")
        os.makedirs(qt)
        open(os.path.join(qt, "QWidget"), "w").close()
        for path, text in files.items():
            os.makedirs(os.path.join(self.root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w", encoding="utf-8") as file:
                file.write(text)
        self.graph = check_layering.Graph({"targets": libraries, "viewOnlyQtHeaderFolders": [qt]})

    def violations(self):
        return [str(v) for v in check_layering.Checker(self.graph, self.root).run()]

    def close(self):
        self.directory.cleanup()


def check(extra_files=None, libraries=None):
    tree = Tree({**CLEAN_FILES, **(extra_files or {})}, libraries or LIBRARIES)
    try:
        return tree.violations()
    finally:
        tree.close()


class LayeringCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(check(), [])

    def test_each_wrong_include_is_reported_at_its_line(self):
        cases = [
            ("a library it does not link", "src/model/Bad.cpp",
             '#include <QString>\n#include "system/spaces/Access.h"\n',
             "src/model/Bad.cpp:2: \"system/spaces/Access.h\" belongs to spaces, which model does not link"),
            ("a PRIVATE link of a library it links", "src/system/windows/Bad.cpp",
             '#include "platform/ScreenList.h"\n',
             "src/system/windows/Bad.cpp:1: \"platform/ScreenList.h\" belongs to platform, which windows does not"),
            ("a header of no library", "src/model/Bad.cpp", '#include "nowhere/Missing.h"\n',
             "src/model/Bad.cpp:1: \"nowhere/Missing.h\" is no header of src/"),
            ("the simulated desktop outside it", "src/system/spaces/Bad.cpp",
             '#include "platform/sim/SimScreens.h"\n',
             "src/system/spaces/Bad.cpp:1: \"platform/sim/SimScreens.h\": only src/platform/sim and src/app"),
            ("Qt Widgets outside views", "src/system/spaces/Bad.cpp", "#include <QWidget>\n",
             "src/system/spaces/Bad.cpp:1: <QWidget> is Qt Gui, Widgets or Svg"),
            ("Qt Widgets by module path outside views", "src/model/Bad.h", "#include <QtWidgets/QWidget>\n",
             "src/model/Bad.h:1: <QtWidgets/QWidget> is Qt Gui, Widgets or Svg"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                violations = check({path: text})
                self.assertTrue(violations, "nothing reported")
                self.assertTrue(all(v.startswith(path + ":") for v in violations), violations)
                self.assertTrue(any(v.startswith(expected) for v in violations), violations)

    def test_a_header_others_include_passes_on_only_public_links(self):
        # Access.h is included by windows and by the views: a PRIVATE link may not show in it,
        # nor in the header of its own library that it includes.
        violations = check({
            "src/system/spaces/Access.h": '#include "model/Layout.h"\n#include "Detail.h"\n',
            "src/system/spaces/Detail.h": '#include "platform/ScreenList.h"\n',
        })
        self.assertEqual(len(violations), 1, violations)
        self.assertTrue(violations[0].startswith("src/system/spaces/Detail.h:1: other libraries include this header"))

    def test_an_include_of_a_library_not_linked_at_all_is_reported_once(self):
        violations = check({"src/system/spaces/Access.h": '#include "model/Layout.h"\n#include "views/Label.h"\n'})
        self.assertEqual(len(violations), 1, violations)
        self.assertTrue(violations[0].startswith("src/system/spaces/Access.h:2: \"views/Label.h\" belongs to views"))

    def test_forbidden_arrows_are_reported_even_when_linked(self):
        cases = [
            ("the model with the platform", {"model": library("src/model", public=["foundation", "platform"])},
             {"src/model/Bad.cpp": '#include "platform/ScreenList.h"\n'},
             ["src/model:0: model (model) is linked with the platform library platform",
              "src/model/Bad.cpp:1: \"platform/ScreenList.h\": the model never uses the platform"]),
            ("the model with the platform through a PRIVATE link of a dependency",
             {"model": library("src/model", public=["foundation"], private=["records"]),
              "records": library("src/localisation/records", private=["platform"])},
             {}, ["src/model:0: model (model) is linked with the platform library platform"]),
            # Reported where the arrow starts, not again by every library above it.
            ("a library with the simulated desktop", {"spaces": library("src/system/spaces", public=["model", "sim"])},
             {}, ["src/system/spaces:0: spaces links the simulated desktop (sim)"]),
            ("a library with Qt Widgets", {"model": library("src/model", public=["foundation", "Qt6::Widgets"])},
             {}, ["src/model:0: model is no views library but links Qt6::Widgets"]),
            ("a library with a views library",
             {"windows": library("src/system/windows", public=["spaces", "views"])},
             {}, ["src/system/windows:0: windows is no views library but links views"]),
            # A views folder is no application: the theme stays off the simulated desktop.
            ("the theme with the simulated desktop", {"theme": library("src/views/theme", public=["views", "sim"])},
             {"src/views/theme/Bad.cpp": '#include "platform/sim/SimScreens.h"\n'},
             ["src/views/theme:0: theme links the simulated desktop (sim)",
              "src/views/theme/Bad.cpp:1: \"platform/sim/SimScreens.h\": only src/platform/sim and src/app use the "
              "simulated desktop"]),
        ]
        for name, changed, files, expected in cases:
            with self.subTest(name):
                violations = check(files, {**LIBRARIES, **changed})
                self.assertEqual(sorted(violations), sorted(expected))

    def test_nothing_reaches_up_the_folder_order(self):
        cases = [
            # The include is reported even where the link allows it; the link where it starts.
            ("an include of a folder above, linked", {"views": library("src/views", public=["foundation", "model"])},
             {"src/views/Bad.cpp": '#include "model/Layout.h"\n'},
             ["src/views:0: views links model of src/model, which stands above src/views",
              "src/views/Bad.cpp:1: \"model/Layout.h\" lies in src/model, which stands above src/views: a folder "
              "includes only from itself and the folders below it"]),
            ("a PRIVATE link to a folder above, unused",
             {"theme": library("src/views/theme", public=["views"], private=["spaces"])},
             {}, ["src/views/theme:0: theme links spaces of src/system, which stands above src/views"]),
            ("a subfolder including from its own top-level folder", {},
             {"src/system/spaces/views/Also.cpp": '#include "system/spaces/Access.h"\n'}, []),
            ("a higher folder including from every folder below it", {},
             {"src/app/All.cpp": '#include "foundation/Clock.h"\n#include "platform/ScreenList.h"\n'
                                 '#include "views/Label.h"\n#include "model/Layout.h"\n'
                                 '#include "system/spaces/Access.h"\n'}, []),
            ("a folder that has no place in the order", {"extras": library("src/extras", public=["foundation"])},
             {"src/extras/Tool.cpp": '#include "foundation/Clock.h"\n'},
             ["src/extras:0: extras: src/extras has no place in the folder order "
              "(FOLDER_ORDER in tests/layering/check_layering.py)"]),
        ]
        for name, changed, files, expected in cases:
            with self.subTest(name):
                violations = check(files, {**LIBRARIES, **changed})
                self.assertEqual(sorted(violations), sorted(expected))

    def test_a_cycle_of_libraries_is_reported(self):
        violations = check({}, {**LIBRARIES, "foundation": library("src/foundation", public=["Qt6::Core", "model"])})
        # Reported from wherever the walk of the graph enters the cycle.
        cycles = {"graph:0: the libraries link in a cycle: foundation -> model -> foundation",
                  "graph:0: the libraries link in a cycle: model -> foundation -> model"}
        self.assertTrue(cycles & set(violations), violations)

    def test_an_empty_graph_or_tree_fails(self):
        tree = Tree({}, {})
        try:
            self.assertEqual(tree.violations(),
                             ["graph:0: the library graph lists no library", "src:0: no source file found"])
        finally:
            tree.close()


if __name__ == "__main__":
    unittest.main()
