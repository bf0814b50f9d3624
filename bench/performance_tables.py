#!/usr/bin/env python3
"""The window's performance tables in Markdown, from bench/count_window.sh's counts and
bench/measure_window.sh's rounds (ROUNDS_OUT): bench/performance.sh runs all three.

    bench/performance_tables.py COUNTS ROUNDS_FILE ROUNDS
"""
import collections
import statistics
import sys


def scale_of(screen):
    w, h = (int(v) for v in screen.split("x"))
    return max(1, min(w // 640, h // 400))


def k(n):
    return f"{n / 1000:.1f} K" if n < 1e6 else f"{n / 1e6:.2f} M"


def counts_table(path):
    counts = collections.defaultdict(dict)
    screens = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        screen, program, kind, n = line.split("\t")
        if screen not in screens:
            screens.append(screen)
        counts[(screen, program)][kind] = float(n)
    print("Instructions in user space per operation (callgrind; the same on every run):")
    print()
    print("| Screen (scale) | Key: patedit / least | All-fill: patedit / least | Load: patedit / least "
          "| bare_surface: key, all-fill, load | patedit: undo, turn |")
    print("|---|---|---|---|---|---|")
    for s in screens:
        p, l, b = counts[(s, "patedit")], counts[(s, "bare_least")], counts[(s, "bare_surface")]
        cells = [f"{s.replace('x', ' × ')} ({scale_of(s)})"]
        for kind in ("key", "fill", "load"):
            cells.append(f"{k(p[kind])} / {k(l[kind])}: **{p[kind] / l[kind]:.2f}**")
        cells.append(f"{k(b['key'])}, {k(b['fill'])}, {k(b['load'])}")
        cells.append(f"{k(p['undo'])}, {k(p['turn'])}")
        print("| " + " | ".join(cells) + " |")
    print()
    print("The all-fill before those, the first of the run (its prompt's glyphs unpacked, once): "
          + "; ".join(f"{s.replace('x', ' × ')} patedit {k(counts[(s, 'patedit')]['first-fill'])}, "
                      f"bare_least {k(counts[(s, 'bare_least')]['first-fill'])}" for s in screens))
    print()


def where_it_goes(path, screen="1280x800"):
    rows = collections.defaultdict(list)
    for line in open(path, encoding="utf-8"):
        if not line.startswith("#\t"):
            continue
        f = line.rstrip("\n").split("\t")
        if len(f) == 5 and f[1] == screen and f[2] == "patedit":
            rows[f[3]].append(f[4].strip())
    if not rows:
        return
    print(f"Where patedit's own code spends its instructions at {screen}, per operation"
          " (its six costliest functions, each without what it calls):")
    print()
    for kind in ("key", "fill", "load"):
        parts = []
        for entry in rows[kind][1:]:
            n, name = entry.split(" ", 1)
            if not name.startswith("patedit::") or len(parts) == 6:
                continue
            name = name.replace("(anonymous namespace)::", "").split("(")[0].replace("patedit::", "")
            parts.append(f"{name} {k(float(n))}")
        print(f"- {kind}: " + ", ".join(parts))
    print()


def key_parts(path, screen="1280x800"):
    totals = {}
    rows = collections.defaultdict(list)
    for line in open(path, encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if len(f) == 4 and f[0] == screen and f[2] == "key":
            totals[f[1]] = float(f[3])
        if len(f) == 6 and f[0] == "#parts" and f[1] == screen and f[3] == "key":
            rows[f[2]].append(f"{f[5]} {k(float(f[4]))}")
    if not rows:
        return
    print(f"Where a key's instructions go at {screen} (each part with what it calls, "
          "bench/callgrind_parts.py):")
    print()
    for program in ("patedit", "bare_least"):
        if program in rows:
            print(f"- {program}, {k(totals[program])}: " + ", ".join(rows[program]))
    print()


def spread(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f}–{max(values):.2f})"


def cpu_table(path, rounds):
    by = collections.defaultdict(list)  # (screen, program) -> rounds
    screens = []
    for line in open(path, encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if len(f) < 10:
            continue
        screen, program = f[0], f[1]
        if screen not in screens:
            screens.append(screen)
        by[(screen, program)].append([float(v) for v in f[2:10]])
    print(f"CPU per operation (ms, all threads), median of {rounds} interleaved rounds (least–greatest);")
    print("the ratio is that of the medians, in brackets the least and greatest of the rounds' own:")
    print()
    print("| Screen (scale) | Key: patedit / bare | All-fill: patedit / bare | Load: patedit / bare "
          "| Undo, turn ÷ load | Start-up: patedit / bare | Peak MB | Idle ticks |")
    print("|---|---|---|---|---|---|---|---|")
    for s in screens:
        p, b = by[(s, "patedit")], by[(s, "bare")]
        cells = [f"{s.replace('x', ' × ')} ({scale_of(s)})"]
        for i in range(3):
            pm = statistics.median(r[i] for r in p)
            bm = statistics.median(r[i] for r in b)
            ratios = [pr[i] / br[i] for pr, br in zip(p, b)]
            cells.append(f"{pm:.2f} ({min(r[i] for r in p):.2f}–{max(r[i] for r in p):.2f}) / "
                         f"{bm:.2f} ({min(r[i] for r in b):.2f}–{max(r[i] for r in b):.2f}): "
                         f"**{pm / bm:.2f}** ({min(ratios):.2f}–{max(ratios):.2f})")
        undo = [r[6] / r[2] for r in p]
        turn = [r[7] / r[2] for r in p]
        cells.append(f"{spread(undo)}, {spread(turn)}")
        cells.append(f"{p[0][3]:.0f} / {b[0][3]:.0f} ms")
        cells.append(f"{statistics.median(r[4] for r in p):.1f} / {statistics.median(r[4] for r in b):.1f}")
        cells.append(f"{sum(r[5] for r in p):.0f} / {sum(r[5] for r in b):.0f}")
        print("| " + " | ".join(cells) + " |")
    print()


def main():
    counts_table(sys.argv[1])
    where_it_goes(sys.argv[1])
    key_parts(sys.argv[1])
    cpu_table(sys.argv[2], sys.argv[3])


if __name__ == "__main__":
    main()
