#!/usr/bin/env python3
"""Generation from analyses on the lexc editions, checked on the lexicon side.

usage: lexc_synthesis_check.py BINARY [--bench DIR]

For kir.lexc, kir-full.lexc, tat.lexc and tat-full.lexc: compiles the lexicon
with hfst-lexc, and runs BINARY --synthesize with rules that pair every
character of the lexicon with itself (as the lexc transcript tests do), over
the analyses of kir/ or tat/analyses.utf8.txt. For every analysis the set of
lexical forms must be the set that hfst-optimized-lookup gives on the
compiled lexicon. Prints one line per lexicon.

Then through the rules: the rules of kir-utf8/lang.rul with each private-use
character written as its symbol's name (symbols.tsv) and declared in SYMBOLS,
with kir.lexc and kir-full.lexc, over kir/analyses.utf8.txt, against
hfst-optimized-lookup on kir/gen.hfstol. Analyses with a blank in them or in
a surface form are left out (the lexicon's blank is not the rules' space
symbol). kir.lexc must give the same set of surface forms for each analysis;
kir-full.lexc, with more entries, at least the same. Exit 0 when all hold.
The rules in twolc notation are not used: they need the twolc compiler.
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


def rules_with_named_symbols(folder):
    name_of = {}
    declared = 'SYMBOLS'
    for line in open(os.path.join(folder, 'symbols.tsv'), encoding='utf8'):
        line = line.rstrip('\n')
        if not line or line[0] == '#':
            continue
        name = line.split('\t')[0]
        point = int(line[line.rfind('U+') + 2:], 16)
        if 0xE000 <= point <= 0xF8FF and len(name) >= 2:
            name_of[chr(point)] = name
            declared += ' ' + name
    lines = [declared]
    for line in open(os.path.join(folder, 'lang.rul'), encoding='utf8'):
        line = line.rstrip('\n')
        cut = line.find(';') if ';' in line else len(line)
        # A % of the rules file is escaped as %% once symbols are declared.
        text = ''.join(name_of.get(c, '%%' if c == '%' else c) for c in line[:cut])
        lines.append(text + line[cut:])
    return '\n'.join(lines) + '\n'


def surface_sets(text):
    found = {}
    for line in text.split('\n'):
        if not line:
            continue
        fields = line.split('\t')
        words = found.setdefault(fields[0], set())
        if len(fields) > 1 and fields[1] and not (len(fields) > 2 and fields[2].startswith('+?')):
            words.add(fields[1].replace('@_SPACE_@', ' ').replace('\ue000', ' '))
    return found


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
    rules = os.path.join(tmp, 'named.rul')
    open(rules, 'w', encoding='utf8').write(rules_with_named_symbols(os.path.join(a.bench, 'kir-utf8')))
    analyses = os.path.join(a.bench, 'kir', 'analyses.utf8.txt')
    with open(analyses, 'rb') as inp:
        theirs = surface_sets(subprocess.run(['hfst-optimized-lookup', '-q', os.path.join(a.bench, 'kir', 'gen.hfstol')],
                                             stdin=inp, capture_output=True).stdout.decode())
    checked = [k for k in theirs if ' ' not in k and not any(' ' in w for w in theirs[k])]
    for name, exact in [('kir.lexc', True), ('kir-full.lexc', False)]:
        with open(analyses, 'rb') as inp:
            ours = surface_sets(subprocess.run([os.path.abspath(a.binary), '-r', rules, '-l',
                                                os.path.join(a.bench, 'kir', 'source', name), '--synthesize'],
                                               stdin=inp, capture_output=True).stdout.decode())
        differing = [k for k in checked if ours.get(k, set()) != theirs[k]]
        missing = [k for k in checked if not ours.get(k, set()) >= theirs[k]]
        failed = failed or bool(missing) or (exact and bool(differing))
        print('%-14s through the rules: analyses %d  differing %d  missing a surface form %d'
              % (name, len(checked), len(differing), len(missing)))
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
