"""The Python module: loading, recognizing, generating, options, messages as
warnings and exceptions with their numbers, threads."""
import os
import pickle
import threading
import time
import warnings

import pytest

import veldarin
from veldarin import Analysis


def test_recognizes_in_the_order_found(tiny):
    g = veldarin.Grammar(*tiny)
    assert g.has_lexicon
    results = g.recognize("ab")
    assert [(r.lexical, r.gloss) for r in results] == [("a+b", "A+B"), ("ab", "AB")]
    assert results == [Analysis("a+b", "A+B"), Analysis("ab", "AB")]
    assert g.recognize("c") == []


def test_generates_with_or_without_a_lexicon(tiny):
    assert veldarin.Grammar(*tiny).generate("c") == ["c", "b"]
    rules_only = veldarin.Grammar(tiny[0])
    assert not rules_only.has_lexicon
    assert rules_only.generate("a+b") == ["ab"]
    with pytest.raises(veldarin.Error) as caught:
        rules_only.recognize("a")
    assert caught.value.number == 804


def test_limit_and_bound(tiny):
    g = veldarin.Grammar(*tiny)
    assert len(g.recognize("ab", limit=True)) == 1
    with pytest.warns(veldarin.Warning) as record:
        assert g.generate("c", max_results=1) == ["c"]
    assert [w.message.number for w in record] == [806]
    assert g.generate("c") == ["c", "b"]


def test_an_error_raises_with_its_number_or_warns(tiny):
    g = veldarin.Grammar(*tiny)
    with pytest.raises(veldarin.Error) as caught:
        g.recognize("axb")
    error = caught.value
    assert (error.number, error.file, error.line) == (800, None, None)
    assert error.text == "Form [ axb ] contains character not in alphabet: x"
    assert str(error) == "ERROR 800: " + error.text
    with pytest.warns(veldarin.Warning) as record:
        assert g.recognize("axb", errors="warn") == []
    assert [w.message.number for w in record] == [800]
    with pytest.raises(ValueError):
        g.recognize("a", errors="ignore")


def test_a_failed_load_raises_with_file_and_line(tmp_path, tiny):
    bad = tmp_path / "bad.lex"
    bad.write_text('LEXICON INITIAL\nax # "A"\nEND\n')
    with pytest.raises(veldarin.Error) as caught:
        veldarin.Grammar(tiny[0], str(bad))
    assert (caught.value.number, caught.value.line, caught.value.file) == (312, 2, str(bad))
    with pytest.raises(veldarin.Error) as caught:
        veldarin.Grammar(str(tmp_path / "none.rul"))
    assert caught.value.number == 200


def test_warnings_of_a_good_load(tmp_path):
    rules = tmp_path / "w.rul"
    rules.write_text('ALPHABET a\nBOUNDARY #\nRULE "R" 1 1\n a\n a\n1: 1\nEND\n')
    with pytest.warns(veldarin.Warning) as record:
        veldarin.Grammar(str(rules))
    assert [w.message.number for w in record] == [227, 228]


def test_nothing_reaches_standard_error(tiny, capfd):
    g = veldarin.Grammar(*tiny)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        g.recognize("axb", errors="warn")
        g.generate("c", max_results=1)
    assert capfd.readouterr() == ("", "")


def test_many_keeps_the_input_order(tiny):
    g = veldarin.Grammar(*tiny)
    forms = ["ab", "a", "c", "b"] * 50
    expected = [g.recognize(f) for f in forms]
    assert g.recognize_many(forms, threads=4) == expected
    assert g.recognize_many(iter(forms), threads=1) == expected
    assert g.generate_many(["c", "a+b"], threads=2) == [["c", "b"], ["ab"]]
    with pytest.raises(veldarin.Error) as caught:
        g.recognize_many(["a", "x"], threads=2)
    assert caught.value.number == 800


def test_a_forked_child_runs_threads_of_its_own(tiny):
    # The library keeps its threads between calls; a child made by fork()
    # has none of them and must start its own rather than wait for them.
    g = veldarin.Grammar(*tiny)
    forms = ["ab", "a", "c"] * 100
    expected = g.recognize_many(forms, threads=3)
    pid = os.fork()
    if pid == 0:
        os._exit(0 if g.recognize_many(forms, threads=3) == expected else 1)
    for _ in range(600):
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            assert os.waitstatus_to_exitcode(status) == 0
            return
        time.sleep(0.1)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    pytest.fail("the forked child did not finish in a minute")


def test_python_threads_share_one_grammar(tiny):
    g = veldarin.Grammar(*tiny)
    forms = ["ab", "a", "c", "b"] * 100
    expected = [g.recognize(f) for f in forms]
    outcomes = []

    def work():
        outcomes.append([g.recognize(f) for f in forms] == expected)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert outcomes == [True] * 4


def test_bytes_that_are_not_utf8_come_back_as_surrogate_escapes(tmp_path):
    # A language written in single bytes beyond ASCII (Latin-1 here).
    (tmp_path / "b.rul").write_bytes(b'ALPHABET a \xe9 +\nNULL 0\nANY @\nBOUNDARY #\n'
                                     b'RULE "Pairs" 1 3\n a \xe9 +\n a \xe9 0\n1: 1 1 1\nEND\n')
    (tmp_path / "b.lex").write_bytes(b'ALTERNATION End ENDING\nLEXICON INITIAL\n'
                                     b'\xe9a End "\xc9A"\nLEXICON ENDING\n+a # "+\xe0"\n0 # ""\nEND\n')
    g = veldarin.Grammar(tmp_path / "b.rul", os.fsencode(tmp_path / "b.lex"))
    escaped = os.fsdecode(b"\xe9a")
    assert g.recognize(b"\xe9aa") == g.recognize(os.fsdecode(b"\xe9aa"))
    assert [tuple(a) for a in g.recognize(b"\xe9aa")] == [(os.fsdecode(b"\xe9a+a"),
                                                           os.fsdecode(b"\xc9A+\xe0"))]
    assert g.generate(escaped + "+a") == [os.fsdecode(b"\xe9aa")]
    assert [os.fsencode(f) for f in g.generate_many([b"\xe9a"])[0]] == [b"\xe9a"]
    a = g.recognize(b"\xe9a")[0]
    assert pickle.loads(pickle.dumps(a)) == a
    with pytest.raises(veldarin.Error) as caught:
        g.recognize(b"\xe9x")
    assert caught.value.text.encode("utf-8", "surrogateescape").endswith(b": x")


def test_analyses_pickle_and_unpack():
    a = Analysis("dog+s", "dog(N)+PL")
    assert pickle.loads(pickle.dumps(a)) == a
    lexical, gloss = a
    assert (lexical, gloss) == ("dog+s", "dog(N)+PL")
    assert repr(a) == "Analysis(lexical='dog+s', gloss='dog(N)+PL')"
    assert hash(a) == hash(Analysis("dog+s", "dog(N)+PL"))
    assert a != ("dog+s", "dog(N)+PL") and a != 1


def test_the_stubs_name_what_the_module_has():
    import ast
    import pathlib
    stubs = ast.parse((pathlib.Path(veldarin.__file__).parent / "__init__.pyi").read_text())
    for node in stubs.body:
        if isinstance(node, ast.ClassDef):
            members = getattr(veldarin, node.name)
            for item in node.body:
                if isinstance(item, ast.FunctionDef) and not item.name.startswith("__"):
                    assert hasattr(members, item.name), f"{node.name}.{item.name}"
                    assert getattr(members, item.name).__doc__, f"{node.name}.{item.name}"
