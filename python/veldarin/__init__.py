"""Two-level morphology: recognize and generate word forms with a loaded grammar.

    import veldarin
    g = veldarin.Grammar("kir.rul", "kir.lex")
    g.recognize("китептер")   # [Analysis(lexical=..., gloss=...), ...]

Text is UTF-8. In a language written in bytes that are not UTF-8, results
carry those bytes as surrogate escapes (as os.fsdecode gives them), and forms
may be given as bytes or as such text. Numbered ERROR messages raise veldarin.Error and WARNING messages are given
to Python's warnings as veldarin.Warning; both carry .number, .text, .file
and .line.
"""
from ._veldarin import Analysis, Error, Grammar, Warning, __version__

__all__ = ["Analysis", "Error", "Grammar", "Warning", "__version__"]
