#!/usr/bin/env python3
"""Times the Python module on a real grammar (default: the UTF-8 Kyrgyz one of
../shared/bench/kir-utf8): recognize_many on 1 and on 2 threads, and the cost
per word of single recognize calls from Python against the pipeline mode
(veldarin --recognize) on the same words. Wall times, best of --runs.

    PYTHONPATH=build/python python3 bench/python_api.py --binary build/shell/veldarin
"""
import argparse
import os
import pathlib
import resource
import subprocess
import time

import veldarin


def cpu_seconds():
    """CPU time of this process and of the children it has waited for."""
    own = resource.getrusage(resource.RUSAGE_SELF)
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime


def best(runs, work):
    """The best wall time of `runs` runs of `work`, and the best CPU time."""
    walls, cpus = [], []
    for _ in range(runs):
        start, start_cpu = time.perf_counter(), cpu_seconds()
        work()
        walls.append(time.perf_counter() - start)
        cpus.append(cpu_seconds() - start_cpu)
    return min(walls), min(cpus)


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=str(here.parent.parent / "shared" / "bench" / "kir-utf8"))
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--copies", type=int, default=4, help="times the word list is repeated")
    args = parser.parse_args()
    folder = pathlib.Path(args.dir)
    rules, lexicon = str(folder / "lang.rul"), str(folder / "lang.lex")
    lines = (folder / "words.txt").read_text(encoding="utf-8").replace(" ", "\ue000").split("\n")
    words = [line.split()[0] for line in lines if line.strip()] * args.copies
    text = ("\n".join(words) + "\n").encode()

    start = time.perf_counter()
    grammar = veldarin.Grammar(rules, lexicon)
    load = time.perf_counter() - start
    many = {n: best(args.runs, lambda: grammar.recognize_many(words, threads=n)) for n in (1, 2)}
    single = best(args.runs, lambda: [grammar.recognize(w) for w in words])
    empty = best(args.runs, lambda: subprocess.run([args.binary, "-r", rules, "-l", lexicon,
                                                    "--recognize"], input=b"", capture_output=True,
                                                   check=True))
    pipeline = best(args.runs, lambda: subprocess.run([args.binary, "-r", rules, "-l", lexicon,
                                                       "--recognize"], input=text,
                                                      capture_output=True, check=True))
    per_word = lambda seconds: seconds / len(words) * 1e6
    print(f"words: {len(words)}; grammar loaded in {load * 1e3:.0f} ms; "
          f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    print("                                  wall us/word   CPU us/word")
    rows = [("recognize_many, 1 thread", many[1]), ("recognize_many, 2 threads", many[2]),
            ("recognize, one call a word", single),
            ("pipeline mode, load subtracted", (pipeline[0] - empty[0], pipeline[1] - empty[1]))]
    for name, (wall, cpu) in rows:
        print(f"{name:32} {per_word(wall):10.1f} {per_word(cpu):13.1f}")
    print(f"recognize_many: 2 threads take {many[2][0] / many[1][0]:.2f} of the wall time of 1")

if __name__ == "__main__":
    main()
