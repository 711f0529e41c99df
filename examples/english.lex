; English inflection: the lexicon of the fragment described in english.rul.
;
; A word is a stem from INITIAL followed by one suffix. The continuation
; class of a stem says which suffixes it takes: Noun ones, Verb ones, or
; both for words such as "stop" and "wish". The stem's gloss is the bare
; word; the suffix adds the category and the inflection, so that stop+s is
; glossed stop(N)+PL or stop(V)+3SG.
;
; The singular of a noun and the base form of a verb have no ending: they
; are null morphemes, written with the NULL symbol 0.

ALTERNATION Noun      NOUN_ENDINGS
ALTERNATION Verb      VERB_ENDINGS
ALTERNATION NounVerb  NOUN_ENDINGS VERB_ENDINGS

LEXICON INITIAL

; Nouns only. Plurals in -es (bus, glass, fox, church, dish), in -ies after a
; consonant (city, baby, fly), in -s after a vowel and y (day, toy, key), and
; a stem ending in e that keeps it (house).
dog       Noun      "dog"
cat       Noun      "cat"
book      Noun      "book"
cup       Noun      "cup"
bus       Noun      "bus"
glass     Noun      "glass"
fox       Noun      "fox"
church    Noun      "church"
dish      Noun      "dish"
city      Noun      "city"
baby      Noun      "baby"
fly       Noun      "fly"
day       Noun      "day"
toy       Noun      "toy"
key       Noun      "key"
house     Noun      "house"

; Verbs only. Regular (walk, jump, look), two vowels or two consonants
; before the last letter so no doubling (need, rain, jump), doubling (beg,
; nod, plan, hop), final e (like, bake, move), y after a consonant (carry),
; sibilants (fix, push).
walk      Verb      "walk"
jump      Verb      "jump"
look      Verb      "look"
need      Verb      "need"
rain      Verb      "rain"
beg       Verb      "beg"
nod       Verb      "nod"
plan      Verb      "plan"
hop       Verb      "hop"
like      Verb      "like"
bake      Verb      "bake"
move      Verb      "move"
carry     Verb      "carry"
fix       Verb      "fix"
push      Verb      "push"

; Both nouns and verbs: their inflected forms are ambiguous (stops is a
; plural noun and a third person verb).
stop      NounVerb  "stop"
hug       NounVerb  "hug"
hope      NounVerb  "hope"
play      NounVerb  "play"
try       NounVerb  "try"
box       NounVerb  "box"
kiss      NounVerb  "kiss"
wish      NounVerb  "wish"
watch     NounVerb  "watch"

LEXICON NOUN_ENDINGS
0         #         "(N)+SG"        ; singular: no ending
+s        #         "(N)+PL"        ; plural

LEXICON VERB_ENDINGS
0         #         "(V)+BASE"      ; base form: no ending
+s        #         "(V)+3SG"       ; third person singular present
+ed       #         "(V)+PAST"      ; past tense and participle
+ing      #         "(V)+PROG"      ; present participle

END
