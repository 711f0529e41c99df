"""Shared fixtures of the Python module's tests: the source tree, the built
program, the benchmark folder and the tiny language."""
import os
import pathlib

import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("VELDARIN_SOURCE_DIR", pathlib.Path(__file__).parents[2]))

TINY_RULES = """ALPHABET a b c +
NULL 0
ANY @
BOUNDARY #
RULE "Pairs" 1 5
   a b c c +
   a b c b 0
1: 1 1 1 1 1
END
"""

# recognize a -> a A+0; recognize ab -> a+b A+B, ab AB; generate c -> c, b.
TINY_LEXICON = """ALTERNATION Suffix SUFFIX
LEXICON INITIAL
a    Suffix  "A"
ab   #       "AB"
LEXICON SUFFIX
0    #       "+0"
+b   #       "+B"
END
"""


@pytest.fixture
def tiny(tmp_path):
    """The paths of the tiny language's rules and lexicon."""
    rules = tmp_path / "tiny.rul"
    lexicon = tmp_path / "tiny.lex"
    rules.write_text(TINY_RULES)
    lexicon.write_text(TINY_LEXICON)
    return str(rules), str(lexicon)


@pytest.fixture
def binary():
    path = os.environ.get("VELDARIN_BINARY")
    if not path:
        pytest.skip("VELDARIN_BINARY is not set (CTest sets it)")
    return path


@pytest.fixture
def kir_utf8():
    """The UTF-8 Kyrgyz benchmark grammar, which is not part of the repository."""
    default = SOURCE_DIR.parent / "shared" / "bench"
    folder = pathlib.Path(os.environ.get("VELDARIN_BENCH_DIR", default)) / "kir-utf8"
    if not (folder / "words.txt").exists():
        pytest.skip(f"the benchmark grammar is not at {folder}")
    return folder
