#!/usr/bin/env python3
"""Generation from analyses checked and timed against hfst-optimized-lookup.

usage: synthesis_check.py BINARY [--bench DIR] [--grammar kir-utf8] [--reference kir]
                          [--reps 5] [--times 5]

Runs `BINARY -r lang.rul -l lang.lex --synthesize` of GRAMMAR over the analyses
of REFERENCE/analyses.utf8.txt and hfst-optimized-lookup on REFERENCE/gen.hfstol
over the same lines. Check: for every analysis the set of surface forms is the
same (the grammar's space symbol U+E000 is read as a space). Speed: CPU seconds
of the child (user+sys), best of REPS, the analyses repeated TIMES, the
engine's load time (same run with empty input) subtracted. Prints the
differences (at most 20), then 'analyses N  differing D  ratio R' last.
Exit 0 when no analysis differs.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile


def cpu_run(cmd, stdin_path, reps):
    best = None
    for _ in range(reps):
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        with open(stdin_path, 'rb') as inp:
            subprocess.run(cmd, stdin=inp, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        c = (r1.ru_utime - r0.ru_utime) + (r1.ru_stime - r0.ru_stime)
        best = c if best is None or c < best else best
    return best


def groups(text, columns):
    """analysis -> set of surface forms, from lines 'analysis<TAB>surface...'."""
    found = {}
    for line in text.split('\n'):
        if not line:
            continue
        parts = line.split('\t')
        surfaces = found.setdefault(parts[0], set())
        if len(parts) > 1 and parts[1] and not (columns == 3 and parts[-1].startswith('+?')):
            surfaces.add(parts[1].replace('\ue000', ' '))
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('binary')
    ap.add_argument('--bench', default=os.environ.get('VELDARIN_BENCH_DIR',
                                                      os.path.join(here, '..', '..', '..', 'shared', 'bench')))
    ap.add_argument('--grammar', default='kir-utf8')
    ap.add_argument('--reference', default='kir')
    ap.add_argument('--reps', type=int, default=5)
    ap.add_argument('--times', type=int, default=5)
    a = ap.parse_args()
    grammar = os.path.join(a.bench, a.grammar)
    reference = os.path.join(a.bench, a.reference)
    tmp = tempfile.mkdtemp(prefix='synthesis.')
    analyses = os.path.join(reference, 'analyses.utf8.txt')
    engine = [os.path.abspath(a.binary), '-r', os.path.join(grammar, 'lang.rul'),
              '-l', os.path.join(grammar, 'lang.lex'), '--synthesize']
    hfst = ['hfst-optimized-lookup', '-q', os.path.join(reference, 'gen.hfstol')]

    ours = groups(subprocess.run(engine, stdin=open(analyses, 'rb'), capture_output=True).stdout.decode(), 2)
    theirs = groups(subprocess.run(hfst, stdin=open(analyses, 'rb'), capture_output=True).stdout.decode(), 3)
    names = [l.rstrip('\n') for l in open(analyses, encoding='utf8') if l.strip()]
    differing = [n for n in names if ours.get(n, set()) != theirs.get(n, set())]
    for n in differing[:20]:
        print('%s\n  ours   %s\n  theirs %s' % (n, sorted(ours.get(n, set())), sorted(theirs.get(n, set()))))

    repeated = os.path.join(tmp, 'analyses.txt')
    open(repeated, 'wb').write(open(analyses, 'rb').read() * a.times)
    empty = os.path.join(tmp, 'empty.txt')
    open(empty, 'wb').close()
    load = cpu_run(engine, empty, a.reps)
    ours_cpu = cpu_run(engine, repeated, a.reps) - load
    theirs_cpu = cpu_run(hfst, repeated, a.reps)
    count = len(names) * a.times
    print('engine %.3f s cpu (load %.3f s subtracted)  hfst-optimized-lookup %.3f s cpu  (%d analyses)'
          % (ours_cpu, load, theirs_cpu, count))
    print('analyses %d  differing %d  ratio %.2f' % (len(names), len(differing), theirs_cpu / max(ours_cpu, 1e-6)))
    sys.exit(1 if differing else 0)


if __name__ == '__main__':
    main()
