#!/usr/bin/env python3
"""Builds VELDARIN in Release mode and times whole runs of it on a large
synthetic language (see make_language.py), each run driven by a command file.

Cases, each a separate run of the program:
  rules      LOAD RULES only: start-up and the rules file, the floor of every case
  load       LOAD RULES, LOAD LEXICON (the big lexicon)
  recognize  load, then FILE RECOGNIZE of the surface word list to an output file
  generate   load, then FILE GENERATE of the lexical word list to an output file
  pairs      load, then COMPARE PAIRS of the pairs file (generate and recognize each pair)

Every case runs once as a warm-up, whose output is checked (the results must
agree with the word lists, so a broken build cannot post good figures), then
--runs more times; the cases take turns, so a slow spell of the machine is
shared among them. For each case the script prints the minimum, median and
maximum of wall time, CPU time (user + system) and peak memory of the
process, the elapsed time the program reports itself for the command (SET
TIMING ON; it leaves out start-up and loading), and the CPU time net of the
load case. Quote medians: the machine is shared and noisy.

--scaling instead times load and recognize over a range of lexicon sizes and
prints the cost per stem and per word, to show whether either grows faster
than the input.

--instructions counts the instructions each case executes, under callgrind:
slower, but steady on a busy machine.

--profile CASE runs one case under valgrind's callgrind (a -g build in
BUILD/profile) and writes the annotated profile beside the data.

Standard library only.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

LOAD = ["LOAD RULES bench.rul", "LOAD LEXICON bench.lex"]
CASES = {
    "rules": ["LOAD RULES bench.rul"],
    "load": LOAD,
    "recognize": LOAD + ["SET TIMING ON", "FILE RECOGNIZE surface.txt recognize.out"],
    "generate": LOAD + ["SET TIMING ON", "FILE GENERATE lexical.txt generate.out"],
    "pairs": LOAD + ["SET TIMING ON", "COMPARE PAIRS pairs.pai"],
}
GNU_TIME = "/usr/bin/time"
ELAPSED = re.compile(r"Elapsed time = (\d+\.\d+) seconds")


def build(build_dir, extra_flags=None):
    """Configures and builds the program in `build_dir`; returns its path."""
    configure = ["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                 "-DBUILD_TESTING=OFF"]
    if extra_flags:
        configure.append("-DCMAKE_CXX_FLAGS=" + extra_flags)
    for step in (configure, ["cmake", "--build", build_dir, "-j2", "--target", "veldarin"]):
        if subprocess.run(step, stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit("run_bench: %s failed (its errors are above)" % " ".join(step[:2]))
    return os.path.join(build_dir, "shell", "veldarin")


def make_data(data_dir, veldarin, stems, words, seed):
    subprocess.run([sys.executable, os.path.join(HERE, "make_language.py"), "--out", data_dir,
                    "--stems", str(stems), "--words", str(words), "--seed", str(seed),
                    "--veldarin", veldarin], check=True)


def write_command_files(data_dir):
    for case, commands in CASES.items():
        with open(os.path.join(data_dir, case + ".tak"), "w", encoding="ascii") as out:
            out.write("\n".join(commands + ["QUIT"]) + "\n")


class Run:
    """One finished run: wall and CPU seconds, peak memory in MiB, the
    program's own elapsed time (or None) and what it wrote on the screen."""

    def __init__(self, wall, cpu, peak_mib, reported, screen, status):
        self.wall = wall
        self.cpu = cpu
        self.peak_mib = peak_mib
        self.reported = reported
        self.screen = screen
        self.status = status


def run_case(veldarin, data_dir, case):
    """Runs the program once on the case's command file and measures it.

    The kernel carries a process's peak memory across exec, so a child forked
    from this (much larger) script would report at least the script's own
    peak. Where GNU time is installed it starts the program instead and
    reports the program's true peak; its own start-up adds about a
    millisecond of CPU to every case alike."""
    screen_path = os.path.join(data_dir, case + ".screen")
    peak_path = os.path.join(data_dir, case + ".peak")
    command = [veldarin, "-t", case + ".tak"]
    if os.access(GNU_TIME, os.X_OK):
        command = [GNU_TIME, "-f", "%M", "-o", peak_path] + command
    with open(screen_path, "wb") as screen:
        start = time.perf_counter()
        child = subprocess.Popen(command, cwd=data_dir, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=screen)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
    peak_kib = usage.ru_maxrss
    if command[0] == GNU_TIME:
        with open(peak_path, encoding="ascii") as peak:
            peak_kib = int(peak.read().split()[-1])
    with open(screen_path, encoding="latin-1") as screen:
        text = screen.read()
    found = ELAPSED.search(text)
    return Run(wall, usage.ru_utime + usage.ru_stime, peak_kib / 1024.0,
               float(found.group(1)) if found else None, text, child.returncode)


def count_lines(path):
    with open(path, encoding="ascii") as source:
        return sum(1 for line in source if line.strip())


def check_run(case, run, data_dir):
    """Exits with a message when the run did not do the work correctly."""
    problems = []
    if run.status != 0:
        problems.append("exit status %d" % run.status)
    if "ERROR" in run.screen:
        problems.append("an ERROR on the screen")
    if case == "pairs":
        forms = count_lines(os.path.join(data_dir, "surface.txt"))
        for side in ("Recognizer:", "Generator: "):
            if not re.search(r"%s +0 errors +%d ok" % (side, forms), run.screen):
                problems.append("%s does not report 0 errors, %d ok" % (side.strip(), forms))
    for kind, source in (("recognize", "surface.txt"), ("generate", "lexical.txt")):
        if case != kind:
            continue
        with open(os.path.join(data_dir, kind + ".out"), encoding="ascii") as out:
            text = out.read()
        if "*** NONE ***" in text:
            problems.append("%s.out has forms without results" % kind)
        groups = text.count("\n\n")
        expected = count_lines(os.path.join(data_dir, source))
        if groups != expected:
            problems.append("%s.out has %d result lists, expected %d" % (kind, groups, expected))
    if problems:
        sys.exit("run_bench: case %s failed the check: %s (see %s.screen)"
                 % (case, "; ".join(problems), os.path.join(data_dir, case)))


def spread(values, unit_format):
    values = sorted(values)
    return "%s (%s-%s)" % (unit_format % statistics.median(values), unit_format % values[0],
                           unit_format % values[-1])


def time_cases(veldarin, data_dir, cases, runs):
    """Warms up and checks each case, then times them in turns; returns
    {case: [Run]}."""
    for case in cases:
        check_run(case, run_case(veldarin, data_dir, case), data_dir)
    timed = {case: [] for case in cases}
    for _ in range(runs):
        for case in cases:
            timed[case].append(run_case(veldarin, data_dir, case))
    return timed


def report(timed, header):
    print(header)
    print("| case | wall s | cpu s | peak MiB | reported s | net cpu s |")
    print("|---|---|---|---|---|---|")
    load_cpu = statistics.median(r.cpu for r in timed["load"]) if "load" in timed else None
    for case, runs in timed.items():
        reported = [r.reported for r in runs if r.reported is not None]
        cpu = statistics.median(r.cpu for r in runs)
        net = "%.3f" % (cpu - load_cpu) if load_cpu is not None and case not in ("load", "rules") else ""
        print("| %s | %s | %s | %s | %s | %s |" % (
            case, spread([r.wall for r in runs], "%.3f"), spread([r.cpu for r in runs], "%.3f"),
            spread([r.peak_mib for r in runs], "%.1f"),
            spread(reported, "%.2f") if reported else "", net))


def scaling(veldarin, data_root, sizes, words, seed, runs, instructions):
    """Times load and recognize at each lexicon size; prints per-item costs.

    Every size recognizes the same word list, the one made for the smallest
    lexicon: with one seed the stems of a smaller lexicon are the first stems
    of every larger one, so the words stay valid, and any change in the cost
    per word comes from the size of the lexicon alone."""
    if instructions:
        print("lexicon size against instructions executed, %d words (one run under callgrind)" % words)
        print("| stems | load | recognize | per stem | per word |")
        print("|---|---|---|---|---|")
    else:
        print("lexicon size against cost, %d words (medians of %d runs; per-stem cost = (load -"
              " rules) / stems; per-word cost = (recognize - load) / words, and the program's own"
              " elapsed time for FILE RECOGNIZE / words)" % (words, runs))
        print("| stems | rules cpu s | load cpu s | recognize cpu s | peak MiB | us per stem |"
              " us per word | us per word, reported |")
        print("|---|---|---|---|---|---|---|---|")
    word_list = None
    for stems in sorted(sizes):
        data_dir = os.path.join(data_root, "scale-%d" % stems)
        make_data(data_dir, veldarin, stems, words, seed)
        surface = os.path.join(data_dir, "surface.txt")
        if word_list is None:
            with open(surface, encoding="ascii") as source:
                word_list = source.read()
        else:
            with open(surface, "w", encoding="ascii") as out:
                out.write(word_list)
        write_command_files(data_dir)
        words_done = count_lines(surface)
        if instructions:
            counts = {case: instructions_of(veldarin, data_dir, case)
                      for case in ("rules", "load", "recognize")}
            print("| %d | {:,} | {:,} | {:,} | {:,} |".format(
                counts["load"], counts["recognize"], (counts["load"] - counts["rules"]) // stems,
                (counts["recognize"] - counts["load"]) // words_done) % stems)
            sys.stdout.flush()
            continue
        timed = time_cases(veldarin, data_dir, ["rules", "load", "recognize"], runs)
        cpu = {case: statistics.median(r.cpu for r in timed[case]) for case in timed}
        peak = statistics.median(r.peak_mib for r in timed["load"])
        reported = statistics.median(r.reported for r in timed["recognize"])
        print("| %d | %.3f | %.3f | %.3f | %.1f | %.2f | %.2f | %.2f |" % (
            stems, cpu["rules"], cpu["load"], cpu["recognize"], peak,
            1e6 * (cpu["load"] - cpu["rules"]) / stems,
            1e6 * (cpu["recognize"] - cpu["load"]) / words_done, 1e6 * reported / words_done))
        sys.stdout.flush()


def instructions_of(veldarin, data_dir, case):
    """Runs `case` once under callgrind, checks it and returns the number of
    instructions it executed."""
    finished = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", veldarin,
         "-t", case + ".tak"], cwd=data_dir, stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    check_run(case, Run(0, 0, 0, None, finished.stderr, finished.returncode), data_dir)
    return int(re.search(r"Collected : (\d+)", finished.stderr).group(1))


def count_instructions(veldarin, data_dir, cases):
    """Runs each case once under callgrind and prints the instructions it
    executed: a figure that, unlike times, does not move with the load of a
    shared machine, so two builds can be compared at a glance."""
    counts = {case: instructions_of(veldarin, data_dir, case) for case in cases}
    forms = count_lines(os.path.join(data_dir, "surface.txt"))
    print("instructions executed (one run under callgrind); per item = (case - load) / items")
    print("| case | instructions | per item |")
    print("|---|---|---|")
    for case, count in counts.items():
        per_item = ""
        if case not in ("rules", "load") and "load" in counts:
            items = count_lines(os.path.join(data_dir, "lexical.txt")) if case == "generate" else forms
            per_item = "{:,}".format((count - counts["load"]) // items)
        print("| %s | {:,} | %s |".format(count) % (case, per_item))


def profile(build_dir, data_dir, case):
    """Runs `case` under callgrind with a -g build; writes CASE.callgrind and
    CASE.profile.txt (self cost by function, then inclusive) in the data folder."""
    veldarin = build(os.path.join(build_dir, "profile"), "-g")
    out = os.path.join(data_dir, case + ".callgrind")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, veldarin,
                    "-t", case + ".tak"], cwd=data_dir, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    text_path = os.path.join(data_dir, case + ".profile.txt")
    with open(text_path, "w") as text:
        for inclusive in ("no", "yes"):
            subprocess.run(["callgrind_annotate", "--inclusive=" + inclusive, out],
                           stdout=text, stderr=subprocess.DEVNULL, check=True)
    print("profile written to %s" % text_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"),
                        help="build folder (default: build-bench at the top)")
    parser.add_argument("--no-build", action="store_true", help="use the program already built")
    parser.add_argument("--runs", type=int, default=5, help="timed runs per case, after one warm-up")
    parser.add_argument("--stems", type=int, default=50000, help="stems in the lexicon")
    parser.add_argument("--words", type=int, default=20000, help="forms in each word list")
    parser.add_argument("--seed", type=int, default=1989, help="random seed of the language")
    parser.add_argument("--cases", default=",".join(CASES), help="comma-separated cases to time")
    parser.add_argument("--scaling", action="store_true",
                        help="time load and recognize over lexicon sizes instead")
    parser.add_argument("--sizes", default="12500,25000,50000,100000,200000",
                        help="lexicon sizes for --scaling")
    parser.add_argument("--profile", metavar="CASE", help="profile one case under callgrind")
    parser.add_argument("--instructions", action="store_true",
                        help="count the instructions of each case under callgrind instead of timing")
    args = parser.parse_args()

    build_dir = os.path.abspath(args.build_dir)
    veldarin = os.path.join(build_dir, "shell", "veldarin")
    if not args.no_build:
        veldarin = build(build_dir)
    data_root = os.path.join(build_dir, "bench-data")

    if args.scaling:
        sizes = [int(size) for size in args.sizes.split(",")]
        scaling(veldarin, data_root, sizes, args.words, args.seed, args.runs, args.instructions)
        return

    data_dir = os.path.join(data_root, "main")
    make_data(data_dir, veldarin, args.stems, args.words, args.seed)
    write_command_files(data_dir)
    if args.profile:
        if args.profile not in CASES:
            sys.exit("run_bench: unknown case %s" % args.profile)
        profile(build_dir, data_dir, args.profile)
        return

    cases = [case for case in args.cases.split(",") if case]
    for case in cases:
        if case not in CASES:
            sys.exit("run_bench: unknown case %s" % case)
    if any(case not in ("rules", "load") for case in cases) and "load" not in cases:
        cases.insert(0, "load")  # the net figures need it
    if args.instructions:
        count_instructions(veldarin, data_dir, cases)
        return
    timed = time_cases(veldarin, data_dir, cases, args.runs)
    report(timed, "%d stems, %d forms per word list, %d runs per case after one warm-up; "
                  "medians with (min-max)" % (args.stems, args.words, args.runs))


if __name__ == "__main__":
    main()
