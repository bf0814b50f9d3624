#!/usr/bin/env python3
"""Where the instructions of a callgrind dump go, by the parts of the window's wait and
frame and of the bare programs (PARTS below), each with what it calls, divided by a
count of operations. A part is a sum of functions, less others; a part none of whose
functions ran is left out.

    bench/callgrind_parts.py DUMP OPERATIONS
Prints one line a part: "#", the instructions per operation, its name (tab-separated).
"""
import collections
import re
import sys

# name, the functions summed, the functions taken off (each named up to its arguments).
PARTS = [
    ("the wait", ["patedit::SdlWindow::State::nextOnX", "patedit::SdlWindow::State::handle"], []),
    ("the frame", ["patedit::FrameDiff::update", "patedit::SdlWindow::State::presentChanged"], []),
    ("the diff and its compose", ["patedit::FrameDiff::update"], []),
    ("the scaling onto the surface", ["patedit::PixelScaler::rows"], []),
    ("the editor's key", ["patedit::Editor::main"], ["patedit::Console::getInput"]),
    ("the move", ["patedit::Editor::dispatch"], []),
    ("the status panel", ["patedit::Editor::statusPanel"], []),
    ("the cells", ["(anonymous namespace)::Least::fill"], []),
    ("the digits", ["(anonymous namespace)::Least::number"], []),
    ("SDL's pumps", ["SDL_PumpEvents"], []),
    ("SDL's queue", ["SDL_PeepEvents"], []),
    ("SDL's present", ["SDL_UpdateWindowSurfaceRects"], []),
]


def inclusive_costs(path):
    """Each function's own instructions plus those of its calls to others."""
    costs = collections.Counter()
    names = {}
    fn = "?"
    callee = None
    after_call = False

    def name_of(text):
        text = text.strip()
        compressed = re.match(r"\((\d+)\)(?: (.*))?$", text)  # "(id) name", then "(id)"
        if not compressed:
            return text
        if compressed.group(2):
            names[compressed.group(1)] = compressed.group(2)
        return names.get(compressed.group(1), text)

    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("fn="):
                fn = name_of(line[3:])
            elif line.startswith("cfn="):
                callee = name_of(line[4:])
            elif line.startswith("calls="):
                after_call = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                parts = line.split()
                if len(parts) < 2:
                    continue
                if after_call:
                    after_call = False
                    if callee == fn:
                        continue  # a recursive call is in the function's own cost already
                costs[fn] += int(parts[1])
    return costs


def named(fn, function):
    """Whether `fn`, as callgrind names it, is `function` (C++ names carry arguments)."""
    return fn == function or fn.startswith(function + "(") or fn.startswith(function + " ")


def part_cost(costs, functions):
    return sum(c for fn, c in costs.items() if any(named(fn, f) for f in functions))


def main():
    path, ops = sys.argv[1], float(sys.argv[2])
    costs = inclusive_costs(path)
    for name, summed, less in PARTS:
        if not any(named(fn, f) for fn in costs for f in summed):
            continue
        print(f"#\t{(part_cost(costs, summed) - part_cost(costs, less)) / ops:.0f}\t{name}")


if __name__ == "__main__":
    main()
