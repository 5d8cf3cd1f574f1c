#!/usr/bin/env python3
"""Checks the layers of the program: on the build's target graph (cmake --graphviz on the build folder), no
cycle between the project's libraries and no widget-free library that links Qt Widgets, directly or
through any library it links; on the sources, no #include "..." of a header of a higher layer than the
including file's (the layers are declared in a file: see layers.txt).

  check_library_layers.py --cmake <cmake> --build <build folder> --widget-free <library>...
                          --sources <src folder> --layers <layers file>
  check_library_layers.py --self-test
"""
import argparse
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

WIDGETS = "Qt6::Widgets"
# Shapes cmake --graphviz gives static and object libraries: the project's libraries are all of these
# (imported shared libraries such as Qt's are "doubleoctagon").
LIBRARY_SHAPES = {"octagon", "hexagon"}
NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"\s*,\s*shape\s*=\s*(\w+)')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".cpp", ".h")


def read_graph(dot_text):
    """The links by target name, and the names of the project's libraries."""
    labels, shapes, links = {}, {}, {}
    for line in dot_text.splitlines():
        node = NODE.match(line)
        if node:
            labels[node.group(1)] = node.group(2)
            shapes[node.group(2)] = node.group(3)
            continue
        edge = EDGE.match(line)
        if edge:
            links.setdefault(labels[edge.group(1)], set()).add(labels[edge.group(2)])
    libraries = {name for name, shape in shapes.items() if shape in LIBRARY_SHAPES}
    return links, libraries


def find_cycle(links, libraries):
    """One cycle between the libraries as a list of names (first == last), or None."""
    state = {}  # name -> "open" while on the path, "done" after
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for target in sorted(links.get(name, ())):
            if target not in libraries:
                continue
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                cycle = visit(target)
                if cycle:
                    return cycle
        path.pop()
        state[name] = "done"
        return None

    for library in sorted(libraries):
        if library not in state:
            cycle = visit(library)
            if cycle:
                return cycle
    return None


def path_to(links, start, goal):
    """The chain of links from start to goal (both included), or None."""
    previous = {start: None}
    queue = [start]
    while queue:
        name = queue.pop(0)
        if name == goal:
            chain = []
            while name is not None:
                chain.append(name)
                name = previous[name]
            return chain[::-1]
        for target in sorted(links.get(name, ())):
            if target not in previous:
                previous[target] = name
                queue.append(target)
    return None


def layer_faults(links, libraries, widget_free):
    faults = []
    cycle = find_cycle(links, libraries)
    if cycle:
        faults.append("libraries link each other in a cycle: " + " -> ".join(cycle))
    for library in widget_free:
        if library not in libraries:
            faults.append(f"{library}: no such library in the build (renamed? update the list)")
            continue
        chain = path_to(links, library, WIDGETS)
        if chain:
            faults.append(f"{library} is widget-free but links Qt Widgets: " + " -> ".join(chain))
    return faults


def read_layers(text):
    """The layer of each entry (0 at the ground) of a layers file: one layer a line, # comments."""
    layers = {}
    level = 0
    for line in text.splitlines():
        entries = line.split("#", 1)[0].split()
        if not entries:
            continue
        for entry in entries:
            layers[entry] = level
        level += 1
    return layers


def layer_of(stem, layers):
    """(layer, entry) of a path below src/ without its suffix: its longest entry; (None, None) without one."""
    parts = stem.split("/")
    for count in range(len(parts), 0, -1):
        entry = "/".join(parts[:count])
        if entry in layers:
            return layers[entry], entry
    return None, None


def include_faults(sources, layers):
    """The includes that run upward, and the files of no layer. sources: path below src/ -> its text."""
    faults = []
    for path in sorted(sources):
        level, entry = layer_of(path.rsplit(".", 1)[0], layers)
        if level is None:
            faults.append(f"{path}: in no layer (add its folder to the layers file)")
            continue
        for header in INCLUDE.findall(sources[path]):
            header_level, header_entry = layer_of(header.rsplit(".", 1)[0], layers)
            if header_level is not None and header_level > level:
                faults.append(f"{path} includes {header}: {entry} (layer {level}) reaches up to "
                              f"{header_entry} (layer {header_level})")
    return faults


def read_sources(folder):
    root = Path(folder)
    return {path.relative_to(root).as_posix(): path.read_text(encoding="utf-8", errors="replace")
            for path in root.rglob("*") if path.suffix in SOURCE_SUFFIXES and path.is_file()}


def build_graph(cmake, build):
    with tempfile.TemporaryDirectory() as folder:
        dot = Path(folder) / "targets.dot"
        subprocess.run([cmake, f"--graphviz={dot}", str(build)], check=True, stdout=subprocess.DEVNULL)
        return dot.read_text()


class CheckerTest(unittest.TestCase):
    DOT = """digraph "P" {
    "node0" [ label = "base", shape = octagon ];
    "node1" [ label = "records", shape = octagon ];
    "node2" [ label = "uikit", shape = octagon ];
    "node3" [ label = "Qt6::Widgets", shape = doubleoctagon ];
    "node4" [ label = "Qt6::Core", shape = doubleoctagon ];
    "node5" [ label = "app", shape = egg ];
    "node1" -> "node0"  // records -> base
    "node0" -> "node4"  // base -> Qt6::Core
    "node2" -> "node3" [ style = dashed ] // uikit -> Qt6::Widgets
    "node5" -> "node2"  // app -> uikit
    %s
}"""

    def faults(self, extra_edges, widget_free):
        links, libraries = read_graph(self.DOT % extra_edges)
        return layer_faults(links, libraries, widget_free)

    def test_layered_graph_passes(self):
        self.assertEqual(self.faults("", ["base", "records"]), [])

    def test_cycle_is_named_with_its_links(self):
        faults = self.faults('"node0" -> "node1"  // base -> records', ["base"])
        self.assertEqual(faults, ["libraries link each other in a cycle: base -> records -> base"])

    def test_widgets_reached_through_another_library(self):
        faults = self.faults('"node0" -> "node2" [ style = dotted ] // base -> uikit', ["records"])
        self.assertEqual(faults, ["records is widget-free but links Qt Widgets: "
                                  "records -> base -> uikit -> Qt6::Widgets"])

    def test_unknown_library_fails(self):
        self.assertIn("nosuch: no such library", self.faults("", ["nosuch"])[0])


class IncludeCheckTest(unittest.TestCase):
    LAYERS = read_layers("""# ground first
platform/db
base
records   # same layer for both
startup
mainwin printing
mainwin/MainWindow
""")

    def test_layers_from_the_ground_up(self):
        self.assertEqual(self.LAYERS, {"platform/db": 0, "base": 1, "records": 2, "startup": 3, "mainwin": 4,
                                       "printing": 4, "mainwin/MainWindow": 5})

    def test_downward_and_sideways_includes_pass(self):
        sources = {"startup/DataModule.cpp": '#include "records/Query.h"\n#include "platform/db/Connection.h"',
                   "mainwin/Tools.cpp": '#include "printing/LabelFieldList.h"\n#include <QWidget>\n',
                   "mainwin/MainWindow.cpp": '#include "mainwin/NavigatorForm.h"\n#include "local.h"'}
        self.assertEqual(include_faults(sources, self.LAYERS), [])

    def test_upward_includes_fail_with_both_layers(self):
        sources = {"startup/LabelReport.cpp": '#include "startup/LabelReport.h"\n  #  include "printing/Sets.h"',
                   "mainwin/NavigatorForm.cpp": '#include "mainwin/MainWindow.h"'}
        self.assertEqual(include_faults(sources, self.LAYERS), [
            "mainwin/NavigatorForm.cpp includes mainwin/MainWindow.h: mainwin (layer 4) reaches up to "
            "mainwin/MainWindow (layer 5)",
            "startup/LabelReport.cpp includes printing/Sets.h: startup (layer 3) reaches up to printing (layer 4)"])

    def test_file_of_no_layer_fails(self):
        self.assertEqual(include_faults({"newfolder/Thing.cpp": ""}, self.LAYERS),
                         ["newfolder/Thing.cpp: in no layer (add its folder to the layers file)"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake")
    parser.add_argument("--build")
    parser.add_argument("--widget-free", nargs="*", default=[])
    parser.add_argument("--sources")
    parser.add_argument("--layers")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        result = unittest.main(argv=[sys.argv[0]], exit=False).result
        return 0 if result.wasSuccessful() else 1
    links, libraries = read_graph(build_graph(args.cmake, args.build))
    faults = layer_faults(links, libraries, args.widget_free)
    layers = read_layers(Path(args.layers).read_text(encoding="utf-8"))
    sources = read_sources(args.sources)
    faults += include_faults(sources, layers)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(libraries)} libraries without a cycle; {len(args.widget_free)} widget-free; "
              f"{len(sources)} source files on {len(set(layers.values()))} layers, no include upward")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
