#!/usr/bin/env python3
"""The costliest functions of a callgrind dump by their own instructions (not those of
what they call), each divided by a count of operations.

    bench/callgrind_self.py DUMP OPERATIONS [TOP]
"""
import collections
import sys


def self_costs(path):
    costs = collections.Counter()
    fn = "?"
    after_call = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("fn="):
                fn = line[3:].strip()
            elif line.startswith("calls="):
                after_call = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                if after_call:
                    after_call = False  # the callee's inclusive cost, not this one's
                    continue
                parts = line.split()
                if len(parts) >= 2:
                    costs[fn] += int(parts[1])
    return costs


def main():
    path, ops = sys.argv[1], float(sys.argv[2])
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    costs = self_costs(path)
    total = sum(costs.values())
    print(f"#\t{total / ops:10.0f} in all")
    for fn, c in costs.most_common(top):
        print(f"#\t{c / ops:10.0f} {fn}")


if __name__ == "__main__":
    main()
