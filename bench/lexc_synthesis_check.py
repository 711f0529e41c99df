#!/usr/bin/env python3
"""Generation from analyses on the lexc editions, checked on the lexicon side.

usage: lexc_synthesis_check.py BINARY [--bench DIR]

For kir.lexc, kir-full.lexc, tat.lexc and tat-full.lexc: compiles the lexicon
with hfst-lexc, and runs BINARY --synthesize with rules that pair every
character of the lexicon with itself (as the lexc transcript tests do), over
the analyses of kir/ or tat/analyses.utf8.txt. For every analysis the set of
lexical forms must be the set that hfst-optimized-lookup gives on the
compiled lexicon. Prints one line per lexicon; exit 0 when none differs.
The rules in the field's notation are not used: they need the twolc compiler.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def identity_rules(lexc):
    begin = lexc.find('Multichar_Symbols')
    end = lexc.find('\nLEXICON', begin)
    symbols = []
    at = begin + 17
    while at < end:
        line_end = lexc.find('\n', at)
        word = lexc[at:line_end].split('!')[0].rstrip(' \t')
        if word.startswith('%{') or word.startswith('%['):
            symbols.append(word)
        at = line_end + 1
    characters = sorted({'%' + c for c in lexc if c not in '\n\t\r'})
    letters = ' '.join(symbols + characters)
    columns = len(symbols) + len(characters)  # '% ', the blank, holds a blank
    return ('SYMBOLS %s\nALPHABET %s\nNULL \u2205\nANY \u22a4\nBOUNDARY \u22a5\nRULE "identity" 1 %d\n%s\n%s\n 1:%s\n'
            % (' '.join(symbols), letters, columns, letters, letters, ' 1' * columns))


def sets(text, column):
    found = {}
    for line in text.split('\n'):
        if not line:
            continue
        fields = line.split('\t')
        forms = found.setdefault(fields[0], set())
        if len(fields) > 1 and fields[1] and not (len(fields) > 2 and fields[2].startswith('+?')):
            forms.add(fields[column])
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('binary')
    ap.add_argument('--bench', default=os.environ.get('VELDARIN_BENCH_DIR',
                                                      os.path.join(here, '..', '..', '..', 'shared', 'bench')))
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix='lexc-synthesis.')
    failed = False
    for language, name in [('kir', 'kir.lexc'), ('kir', 'kir-full.lexc'), ('tat', 'tat.lexc'), ('tat', 'tat-full.lexc')]:
        lexc_path = os.path.join(a.bench, language, 'source', name)
        analyses = os.path.join(a.bench, language, 'analyses.utf8.txt')
        rules = os.path.join(tmp, 'identity.rul')
        open(rules, 'w', encoding='utf8').write(identity_rules(open(lexc_path, encoding='utf8').read()))
        compiled = os.path.join(tmp, 'lexicon.hfst')
        subprocess.run(['hfst-lexc', '-q', lexc_path, '-o', compiled], check=True)
        subprocess.run(['hfst-fst2fst', '-O', compiled, '-o', compiled + 'ol'], check=True)
        with open(analyses, 'rb') as inp:
            ours = subprocess.run([os.path.abspath(a.binary), '-r', rules, '-l', lexc_path, '--synthesize'],
                                  stdin=inp, capture_output=True).stdout.decode()
        with open(analyses, 'rb') as inp:
            theirs = subprocess.run(['hfst-optimized-lookup', '-q', compiled + 'ol'], stdin=inp,
                                    capture_output=True).stdout.decode()
        mine, reference = sets(ours, 2), sets(theirs, 1)
        differing = [k for k in reference if mine.get(k, set()) != reference[k]]
        failed = failed or bool(differing)
        print('%-14s analyses %d  lexical forms %d  differing %d'
              % (name, len(reference), sum(len(v) for v in reference.values()), len(differing)))
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
