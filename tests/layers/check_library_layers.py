#!/usr/bin/env python3
"""Checks the layers of the build's libraries on its target graph (cmake --graphviz on the build folder):
no cycle between the project's libraries, and no widget-free library that links Qt Widgets, directly or
through any library it links.

  check_library_layers.py --cmake <cmake> --build <build folder> --widget-free <library>...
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake")
    parser.add_argument("--build")
    parser.add_argument("--widget-free", nargs="*", default=[])
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        result = unittest.main(argv=[sys.argv[0]], exit=False).result
        return 0 if result.wasSuccessful() else 1
    links, libraries = read_graph(build_graph(args.cmake, args.build))
    faults = layer_faults(links, libraries, args.widget_free)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(libraries)} libraries without a cycle; {len(args.widget_free)} widget-free")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
