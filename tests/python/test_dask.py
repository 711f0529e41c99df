"""The module on Dask distributed: a LocalCluster of two worker processes
analyses a corpus in partitions, each worker loading the grammar once, and
the results come back in input order, equal to one process's."""
import pathlib
import runpy

import pytest

import veldarin
from conftest import SOURCE_DIR

distributed = pytest.importorskip("distributed", reason="Dask distributed is not installed "
                                  "(Debian: python3-distributed)")

EXAMPLE = runpy.run_path(str(SOURCE_DIR / "examples" / "library" / "dask_corpus.py"))


def corpus(kir_utf8):
    """The benchmark's words when the grammar is here, else the example's."""
    if kir_utf8 is not None:
        words = (kir_utf8 / "words.txt").read_text(encoding="utf-8").split("\n")
        return [w.split()[0] for w in words if w.strip() and " " not in w.strip()]
    rec = (SOURCE_DIR / "examples" / "english.rec").read_text().splitlines()
    return [line.split()[0] for line in rec if line and line[0] not in "; "] * 20


@pytest.fixture
def grammar_files(request):
    try:
        folder = request.getfixturevalue("kir_utf8")
        return str(folder / "lang.rul"), str(folder / "lang.lex"), corpus(folder)
    except pytest.skip.Exception:
        examples = SOURCE_DIR / "examples"
        return str(examples / "english.rul"), str(examples / "english.lex"), corpus(None)


def test_two_worker_processes_agree_with_one_process(grammar_files):
    rules, lexicon, words = grammar_files
    grammar = veldarin.Grammar(rules, lexicon)
    expected = [[(a.lexical, a.gloss) for a in grammar.recognize(w)] for w in words]
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        results, loads = EXAMPLE["analyse_corpus"](client, rules, lexicon, words, partitions=8)
    assert [[(a.lexical, a.gloss) for a in r] for r in results] == expected
    # Each worker process loaded the grammar once, however many partitions it analysed.
    assert sorted(loads.values()) == [1, 1]
