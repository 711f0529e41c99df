import os
from typing import Iterable, Iterator, Literal, Optional, Union

_Path = Union[str, bytes, os.PathLike]
_Form = Union[str, bytes]

__version__: str

class Error(RuntimeError):
    """A numbered ERROR message."""
    number: int
    text: str
    file: Optional[str]
    line: Optional[int]

class Warning(UserWarning):
    """A numbered WARNING message."""
    number: int
    text: str
    file: Optional[str]
    line: Optional[int]

class Analysis:
    """One analysis of a surface form."""
    def __init__(self, lexical: _Form, gloss: _Form) -> None: ...
    @property
    def lexical(self) -> str:
        """The lexical form, without NULL symbols."""
    @property
    def gloss(self) -> str:
        """The glosses of the lexicon entries, run together."""
    def __iter__(self) -> Iterator[str]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

_Errors = Literal["raise", "warn"]

class Grammar:
    """Rules and an optional lexicon, loaded once; usable from many threads."""
    def __init__(self, rules: _Path, lexicon: Optional[_Path] = None) -> None:
        """Loads the grammar; raises Error on an ERROR message, warns on a WARNING."""
    @property
    def has_lexicon(self) -> bool:
        """True when a lexicon was loaded (recognize needs one)."""
    def recognize(self, form: _Form, *, limit: bool = False, max_results: int = 0,
                  errors: _Errors = "raise") -> list[Analysis]:
        """Returns the analyses of a surface form in the order found."""
    def generate(self, form: _Form, *, limit: bool = False, max_results: int = 0,
                 errors: _Errors = "raise") -> list[str]:
        """Returns the surface forms of a lexical form in the order found."""
    def recognize_many(self, forms: Iterable[_Form], *, threads: int = 0, limit: bool = False,
                       max_results: int = 0, errors: _Errors = "raise") -> list[list[Analysis]]:
        """Recognizes every form on `threads` threads (0: one per core), GIL released, in input order."""
    def generate_many(self, forms: Iterable[_Form], *, threads: int = 0, limit: bool = False,
                      max_results: int = 0, errors: _Errors = "raise") -> list[list[str]]:
        """Generates from every lexical form on `threads` threads, in input order."""
