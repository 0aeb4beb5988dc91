#!/usr/bin/env python3
"""Prints how the source folders include each other: every folder-to-folder edge with the number
of include lines behind it, any loop (a strongly connected group of folders), and an order of the
folders from the bottom up in which each includes only folders printed before it.

Usage: scripts/include-graph.py [--edges]
Exit code 1 when there is a loop. tests/project/LayerTest.cpp enforces the same rule in the suite;
this is the readable picture of it."""
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = ["engine", "backends", "data", "interfaces", "player", "audio", "scenery", "physics",
           "world", "vehicle", "ghost", "opponent", "hud", "menus", "game", "run", "app", "tools", "fuzz"]
SUFFIXES = {".h", ".hpp", ".cpp", ".c", ".mm"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def edges():
    found = collections.defaultdict(collections.Counter)
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            for line in path.read_text(errors="replace").splitlines():
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1).split("/", 1)[0]
                if target != folder and target in FOLDERS:
                    found[folder][target] += 1
    return found


def loops(graph):
    # Tarjan: every strongly connected component of more than one folder is a loop.
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in FOLDERS:
        if v not in index:
            visit(v)
    return groups


def bottom_up(graph):
    # Depth first, a folder after everything it includes; ties keep the listed order.
    order, seen = [], set()

    def place(v):
        if v in seen:
            return
        seen.add(v)
        for w in sorted(graph[v], key=FOLDERS.index):
            place(w)
        order.append(v)

    for v in FOLDERS:
        place(v)
    return order


def main():
    graph = edges()
    if "--edges" in sys.argv[1:]:
        for src in FOLDERS:
            for dst, count in sorted(graph[src].items(), key=lambda kv: FOLDERS.index(kv[0])):
                print(f"{src} -> {dst} ({count})")
    groups = loops(graph)
    for group in groups:
        print("loop: " + " <-> ".join(group))
    if groups:
        return 1
    print("bottom up: " + ", ".join(bottom_up(graph)))
    for v in bottom_up(graph):
        below = ", ".join(sorted(graph[v], key=FOLDERS.index)) or "-"
        print(f"  {v:<10} includes {below}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
