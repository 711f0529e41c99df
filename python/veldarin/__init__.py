"""Two-level morphology: recognize and generate word forms with a loaded grammar.

    import veldarin
    g = veldarin.Grammar("kir.rul", "kir.lex")
    g.recognize("китептер")   # [Analysis(lexical=..., gloss=...), ...]

Numbered ERROR messages raise veldarin.Error and WARNING messages are given
to Python's warnings as veldarin.Warning; both carry .number, .text, .file
and .line.
"""
from ._veldarin import Analysis, Error, Grammar, Warning, __version__

__all__ = ["Analysis", "Error", "Grammar", "Warning", "__version__"]
