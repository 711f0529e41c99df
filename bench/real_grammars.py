#!/usr/bin/env python3
"""Checks and times VELDARIN on the two real grammars of the shared bench
folder (Kyrgyz and Tatar, kept outside the repository: ../shared/bench from
the top folder, or --bench-dir). Says so and stops when the folder is not
there.

For each grammar and each program given:
  - runs FILE RECOGNIZE of words.txt and FILE GENERATE of lexforms.txt and
    compares the output files with recognize.expected and generate.expected
    byte for byte (any difference stops the script with status 1);
  - reports the CPU time of loading alone (best of --reps) and the peak
    memory of the process over the two FILE commands;
  - unless --no-ratio, runs the folder's ratio.py (CPU seconds against the
    compiled transducers, hfst-optimized-lookup), which prints the recognize
    and generate ratios.

Give the program to measure with --binary (default: build/shell/veldarin) and
others to set beside it with --vs, e.g. a build of the previous commit:

    python3 bench/real_grammars.py --vs /tmp/veldarin.before

Standard library only.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GRAMMARS = ("kir", "tat")


def run_program(binary, folder, commands, work):
    """Runs `binary` on the grammar in `folder` with `commands` (a list of
    command lines); returns (CPU seconds, peak resident KiB) of the child."""
    take = os.path.join(work, "commands.tak")
    with open(take, "w") as out:
        out.write("".join(line + "\n" for line in commands) + "EXIT\n")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    # A fresh child per run: ru_maxrss of the children is the largest so far,
    # so peak memory is read from GNU time where there is one.
    argv = [binary, "-r", os.path.join(folder, "lang.rul"), "-l", os.path.join(folder, "lang.lex"),
            "-t", take]
    peak = None
    timer = "/usr/bin/time"
    if os.path.exists(timer):
        report = os.path.join(work, "time.txt")
        subprocess.run([timer, "-f", "%M", "-o", report] + argv, cwd=work, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(report) as text:
            peak = int(text.read().split()[-1])
    else:
        subprocess.run(argv, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, peak


def same_bytes(path, expected):
    with open(path, "rb") as a, open(expected, "rb") as b:
        return a.read() == b.read()


def check_grammar(binary, folder, reps):
    """Returns (load seconds, peak KiB, list of files that differ)."""
    with tempfile.TemporaryDirectory(prefix="veldarin-real.") as work:
        load = min(run_program(binary, folder, [], work)[0] for _ in range(reps))
        commands = ["FILE RECOGNIZE %s rec.out" % os.path.join(folder, "words.txt"),
                    "FILE GENERATE %s gen.out" % os.path.join(folder, "lexforms.txt")]
        _, peak = run_program(binary, folder, commands, work)
        differ = [name for name, expected in (("rec.out", "recognize.expected"),
                                              ("gen.out", "generate.expected"))
                  if not same_bytes(os.path.join(work, name), os.path.join(folder, expected))]
    return load, peak, differ


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "shell", "veldarin"))
    parser.add_argument("--vs", action="append", default=[], help="another program to set beside it")
    parser.add_argument("--bench-dir", default=os.path.join(ROOT, "..", "shared", "bench"))
    parser.add_argument("--grammars", default=",".join(GRAMMARS))
    parser.add_argument("--reps", type=int, default=5, help="timed runs per figure (best is kept)")
    parser.add_argument("--no-ratio", action="store_true", help="check and load only, no ratio.py")
    args = parser.parse_args()

    bench = os.path.abspath(args.bench_dir)
    if not os.path.isdir(bench):
        print("real grammars: %s is not there; nothing checked or timed" % bench)
        return 0
    binaries = [os.path.abspath(b) for b in args.vs] + [os.path.abspath(args.binary)]
    failed = False
    for grammar in args.grammars.split(","):
        folder = os.path.join(bench, grammar)
        if not os.path.isdir(folder):
            print("real grammars: %s is not there; skipped" % folder)
            continue
        for binary in binaries:
            load, peak, differ = check_grammar(binary, folder, args.reps)
            verdict = "outputs differ: " + ", ".join(differ) if differ else "outputs as expected"
            peak_text = "%.1f MiB" % (peak / 1024) if peak else "unknown"
            print("%s  %s  load %.3f s cpu  peak %s  %s" % (grammar, binary, load, peak_text, verdict),
                  flush=True)
            failed = failed or bool(differ)
            if args.no_ratio or differ:
                continue
            subprocess.run([sys.executable, os.path.join(bench, "ratio.py"), binary, "--dir", folder,
                            "--reps", str(args.reps)])
            sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
