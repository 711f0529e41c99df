; Vowel harmony: the lexicon of the language described in harmony.rul.
;
; A word is a noun stem from INITIAL followed by one case ending. The
; nominative singular has no ending: a null morpheme, written with the NULL
; symbol ∅. The stem's gloss is its English meaning; the ending adds the case.

ALTERNATION Noun  CASES

LEXICON INITIAL

; Stems with a back vowel.
talo      Noun   "house"
kala      Noun   "fish"
tuoli     Noun   "chair"
puu       Noun   "tree"
sipuli    Noun   "onion"

; Stems with front vowels only.
kylä      Noun   "village"
metsä     Noun   "forest"
pöllö     Noun   "owl"
hylly     Noun   "shelf"
työ       Noun   "work"
yö        Noun   "night"
sää       Noun   "weather"

; A stem with neutral vowels only.
tie       Noun   "road"

LEXICON CASES
∅         #      "+NOM"
+t        #      "+PL"
+ssA      #      "+INE"
+stA      #      "+ELA"
+llA      #      "+ADE"
+ltA      #      "+ABL"

END
