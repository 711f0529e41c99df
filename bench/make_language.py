#!/usr/bin/env python3
"""Writes a large synthetic language for timing VELDARIN, deterministically.

The rules are those of examples/english.rul (English inflection: e-insertion,
y to i, final e deletion, consonant doubling), copied unchanged. The lexicon
has tens of thousands of invented stems, built from syllables with a fixed
seed, that continue into the example's noun and verb ending sublexicons. The
stem shapes are chosen so that every rule has work to do (sibilants, y after
a consonant, final e, single vowel before a consonant that doubles).

Files written to the output folder:
  bench.rul          the rules
  bench.lex          the lexicon
  lexical.txt        lexical forms (stem, boundary, suffix): FILE GENERATE input
  surface.txt        surface forms: FILE RECOGNIZE input       (needs --veldarin)
  pairs.pai          lexical / surface pairs: COMPARE PAIRS     (needs --veldarin)

The surface forms are made by the program itself: a sample of lexical forms is
run through FILE GENERATE once, and every form that yields a surface form
gives one line of surface.txt and one pair of pairs.pai. Without --veldarin
only the first three files are written.

Standard library only.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE_RULES = os.path.join(HERE, "..", "examples", "english.rul")

# Pieces of invented words. Repeats in a list make that piece more likely.
ONSETS = ("b c d f g h j k l m n p r s t v w z "
          "b d g m n p t s l r "
          "bl br cl cr dr fl fr gl gr pl pr sc sk sl sm sn sp st str sw tr "
          "th sh ch wh qu").split() + [""] * 4
NUCLEI = "a e i o u a e i o u a e i o u ai ea ee oo ou oa ie".split()
INNER_CODAS = "n r l s m t nd st rt ck mp lt".split() + [""] * 10

# Final shapes of a stem, by the spelling rule they bring into play, with
# their weights. Each is a list of codas closing the last syllable.
FINALS = (
    # plain consonant; after a single vowel b d g m n p t double
    (50, "b d g m n p t k l r ck nd nt rk lm ft mp ng rd rn lp sk".split()),
    # sibilants: plural and third person in -es
    (10, "s ss x z ch sh tch".split()),
    # consonant + y: y to i before s and e
    (12, "ry rry ly dy ty ny py my".split()),
    # vowel + y: y kept
    (6, ["y"]),
    # consonant + e: final e deleted before a vowel
    (15, "ke ve te me se ce de ne pe le re ge".split()),
    # vowel-final stems with no change
    (7, [""]),
)

ALTERNATIONS = (("Noun", "NOUN_ENDINGS"),
                ("Verb", "VERB_ENDINGS"),
                ("NounVerb", "NOUN_ENDINGS VERB_ENDINGS"))

# Continuation class of a stem, with weights: as in the example, nouns,
# verbs, and words that are both.
CLASSES = (("Noun", 40), ("Verb", 40), ("NounVerb", 20))

NOUN_ENDINGS = (("0", "(N)+SG", ""), ("+s", "(N)+PL", "+s"))
VERB_ENDINGS = (("0", "(V)+BASE", ""), ("+s", "(V)+3SG", "+s"),
                ("+ed", "(V)+PAST", "+ed"), ("+ing", "(V)+PROG", "+ing"))

# The lexical suffixes each class admits (the NULL ending is no suffix).
SUFFIXES = {
    "Noun": [lexical for _, _, lexical in NOUN_ENDINGS],
    "Verb": [lexical for _, _, lexical in VERB_ENDINGS],
    "NounVerb": sorted({lexical for _, _, lexical in NOUN_ENDINGS + VERB_ENDINGS}),
}


def weighted(rng, table):
    """Returns one item of a (weight, item) table."""
    total = sum(weight for weight, _ in table)
    pick = rng.randrange(total)
    for weight, item in table:
        if pick < weight:
            return item
        pick -= weight
    raise AssertionError("weights exhausted")


def invent_stem(rng):
    """Returns one invented stem of one to three syllables."""
    syllables = weighted(rng, ((3, 1), (5, 2), (2, 3)))
    parts = []
    for index in range(syllables):
        parts.append(rng.choice(ONSETS))
        parts.append(rng.choice(NUCLEI))
        if index + 1 < syllables:
            parts.append(rng.choice(INNER_CODAS))
    final = rng.choice(weighted(rng, FINALS))
    if final == "y" and not parts[-1][-1:] in "aeo":
        parts.append(rng.choice("aeo"))
    parts.append(final)
    return "".join(parts)


def invent_stems(rng, count):
    """Returns `count` distinct stems of at least two letters, each with its class."""
    seen = set()
    stems = []
    while len(stems) < count:
        stem = invent_stem(rng)
        if len(stem) < 2 or stem in seen:
            continue
        seen.add(stem)
        stems.append((stem, weighted(rng, tuple((w, c) for c, w in CLASSES))))
    return stems


def write_lexicon(path, stems):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("; Synthetic lexicon for timing: %d invented stems continuing\n" % len(stems))
        out.write("; into the noun and verb endings of the English example.\n\n")
        for name, members in ALTERNATIONS:
            out.write("ALTERNATION %-9s %s\n" % (name, members))
        out.write("\nLEXICON INITIAL\n")
        for stem, word_class in stems:
            out.write('%-14s %-9s "%s"\n' % (stem, word_class, stem))
        for name, endings in (("NOUN_ENDINGS", NOUN_ENDINGS), ("VERB_ENDINGS", VERB_ENDINGS)):
            out.write("\nLEXICON %s\n" % name)
            for form, gloss, _ in endings:
                out.write('%-9s #         "%s"\n' % (form, gloss))
        out.write("\nEND\n")


def sample_lexical_forms(rng, stems, count):
    """Returns `count` lexical forms: a random stem with a suffix its class admits."""
    forms = []
    for _ in range(count):
        stem, word_class = rng.choice(stems)
        forms.append(stem + rng.choice(SUFFIXES[word_class]))
    return forms


def write_lines(path, lines):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        for line in lines:
            out.write(line + "\n")


def generate_surface_forms(veldarin, rules, lexicon, lexical_forms):
    """Returns the first surface form FILE GENERATE gives for each lexical form
    (None where it gives none), by running the program once."""
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "sample.txt")
        result = os.path.join(work, "sample.out")
        commands = os.path.join(work, "sample.tak")
        write_lines(source, lexical_forms)
        write_lines(commands, ["LOAD RULES " + rules, "LOAD LEXICON " + lexicon,
                               "FILE GENERATE %s %s" % (source, result), "QUIT"])
        subprocess.run([veldarin, "-t", commands], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return parse_result_file(result, len(lexical_forms))


def parse_result_file(path, expected_groups):
    """Reads a FILE GENERATE output file: a form line, result lines indented
    by two blanks, a blank line. Returns the first result of each group."""
    firsts = []
    with open(path, encoding="ascii") as results:
        lines = results.read().split("\n")
    i = 0
    while i < len(lines) and lines[i] != "":
        i += 1  # the form line
        first = None
        while i < len(lines) and lines[i].startswith("  "):
            word = lines[i].split()[0] if lines[i].split() else ""
            if first is None and lines[i].strip() != "*** NONE ***":
                first = word
            i += 1
        firsts.append(first)
        i += 1  # the blank line after the group
    if len(firsts) != expected_groups:
        sys.exit("make_language: %s holds %d groups, expected %d"
                 % (path, len(firsts), expected_groups))
    return firsts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True, help="output folder (created)")
    parser.add_argument("--stems", type=int, default=50000, help="stems in INITIAL")
    parser.add_argument("--words", type=int, default=20000, help="forms in each word list")
    parser.add_argument("--seed", type=int, default=1989, help="random seed")
    parser.add_argument("--veldarin", help="the built program, to make the surface forms")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.seed)
    rules = os.path.join(args.out, "bench.rul")
    lexicon = os.path.join(args.out, "bench.lex")
    shutil.copyfile(EXAMPLE_RULES, rules)
    stems = invent_stems(rng, args.stems)
    write_lexicon(lexicon, stems)
    write_lines(os.path.join(args.out, "lexical.txt"), sample_lexical_forms(rng, stems, args.words))
    if not args.veldarin:
        return

    # A second, independent sample gives the surface list and the pairs, so
    # that FILE RECOGNIZE does not simply undo FILE GENERATE's list.
    sample = sample_lexical_forms(rng, stems, args.words)
    surfaces = generate_surface_forms(args.veldarin, rules, lexicon, sample)
    pairs = [(lexical, surface) for lexical, surface in zip(sample, surfaces) if surface]
    if len(pairs) < len(sample):
        print("make_language: %d of %d sampled forms generate nothing and are left out"
              % (len(sample) - len(pairs), len(sample)), file=sys.stderr)
    write_lines(os.path.join(args.out, "surface.txt"), [surface for _, surface in pairs])
    with open(os.path.join(args.out, "pairs.pai"), "w", encoding="ascii", newline="\n") as out:
        for lexical, surface in pairs:
            out.write("%s\n%s\n\n" % (lexical, surface))


if __name__ == "__main__":
    main()
