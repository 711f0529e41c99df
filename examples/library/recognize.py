"""Recognizes a word and generates its surface form again.

    python3 recognize.py RULES LEXICON WORD"""
import sys

import veldarin

rules, lexicon, word = sys.argv[1:4]
grammar = veldarin.Grammar(rules, lexicon)
for analysis in grammar.recognize(word):
    print(analysis.lexical, analysis.gloss, grammar.generate(analysis.lexical))
