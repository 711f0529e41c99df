"""The module on the UTF-8 Kyrgyz benchmark grammar gives, word for word, the
analyses FILE RECOGNIZE gives, in the same order (repeats included)."""
import subprocess

import veldarin


def words_of(text):
    """The forms FILE RECOGNIZE reads from `text`: the first word of each line
    after the comment, with the grammar's space symbol for a plain space."""
    forms = []
    for line in text.replace(" ", "\ue000").splitlines():
        words = line.split(";", 1)[0].split()
        if words:
            forms.append(words[0])
    return forms


def console_layout(form, analyses):
    """One record as FILE RECOGNIZE writes it to its output file."""
    if not analyses:
        return f"{form}\n  *** NONE ***\n\n"
    return form + "\n" + "".join(f"  {a.lexical}     {a.gloss}\n" for a in analyses) + "\n"


def test_same_analyses_in_the_same_order_as_file_recognize(kir_utf8, binary, tmp_path):
    forms = words_of((kir_utf8 / "words.txt").read_text(encoding="utf-8"))
    (tmp_path / "words.txt").write_text("\n".join(forms) + "\n", encoding="utf-8")
    subprocess.run([binary, "-r", str(kir_utf8 / "lang.rul"), "-l", str(kir_utf8 / "lang.lex")],
                   input=b"file recognize words.txt recognize.out\nquit\n", cwd=tmp_path,
                   capture_output=True, check=True, timeout=600)
    console = (tmp_path / "recognize.out").read_text(encoding="utf-8")

    grammar = veldarin.Grammar(str(kir_utf8 / "lang.rul"), str(kir_utf8 / "lang.lex"))
    one_by_one = [grammar.recognize(form) for form in forms]
    assert sum(map(len, one_by_one)) > len(forms)
    assert "".join(map(console_layout, forms, one_by_one)) == console
    assert grammar.recognize_many(forms, threads=2) == one_by_one
