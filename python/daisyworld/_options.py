"""The command-line tools' options, from the one table their --help is written from.

The package's functions take their defaults from it, and each parameter's
documentation starts with the words the tool's help gives its option, so
that ``help(daisyworld.sweep)`` and ``daisyworld-export --help`` say the
same thing of the same setting.
"""

import re
import textwrap

from . import _daisyworld

_ROWS = {(row["program"], row["name"]): row for row in _daisyworld._options()}
_WIDTH = 76


class Tool:
    """One tool's options: their defaults as Python values, and their help."""

    def __init__(self, program):
        self.program = program

    def row(self, option):
        try:
            return _ROWS[(self.program, option)]
        except KeyError:
            raise LookupError(f"{self.program} has no option {option}") from None

    def default(self, option, kind=str):
        """The option's default as `kind` reads its text ("2.06425e9" as a float)."""
        text = self.row(option)["default"]
        if len(text) >= 2 and text[0] == text[-1] == '"':
            text = text[1:-1]
        if not text:
            raise LookupError(f"{self.program} {option} has no default")
        return kind(text)

    def pair(self, option, kind, separator):
        """A default of two values, such as "0.4..2.4" or "800x600", as a tuple."""
        return tuple(kind(part) for part in self.default(option).split(separator))

    def help(self, option):
        """The option's help as one line, without its default, which a signature shows."""
        text = re.sub(r"\s*\{default\}", "", self.row(option)["help"]).replace("\n", " ")
        return text[0].upper() + text[1:]

    def parameter(self, argument, option, kind, default, more=""):
        """A numpydoc entry: `argument`'s kind and default, the option's help, then `more`."""
        text = self.help(option).rstrip(".")
        text += f" (``{self.program} {option}``)."
        if more:
            text += " " + " ".join(more.split())
        body = textwrap.fill(text, _WIDTH - 4, initial_indent="    ",
                             subsequent_indent="    ", break_on_hyphens=False,
                             break_long_words=False)
        return f"{argument} : {kind}, default {default!r}\n{body}\n"


    def section(self, function, entries):
        """`function`'s Parameters section: an entry for each (argument, kind, more),
        or (argument, kind, more, option) where the option is not named as the
        argument is, with the argument's default from the signature; an entry
        given as text stands as it is."""
        defaults = function.__defaults__
        names = function.__code__.co_varnames[:function.__code__.co_argcount]
        default = dict(zip(names[len(names) - len(defaults):], defaults))
        text = ""
        for entry in entries:
            if isinstance(entry, str):  # an argument the tool has no option for
                text += entry
                continue
            argument, kind, more, *option = entry
            option = option[0] if option else "--" + argument.replace("_", "-")
            text += self.parameter(argument, option, kind, default[argument], more)
        return text


def with_parameters(doc, section):
    """`doc` with its Parameters section's entries replaced by `section`."""
    head, rest = doc.split("Parameters\n----------\n", 1)
    tail = rest[rest.index("\nReturns\n-------"):]
    return f"{head}Parameters\n----------\n{section}{tail}"


EXPORT = Tool("daisyworld-export")
RUN = Tool("daisyworld-run")
SCAN = Tool("daisyworld-scan")
STATES = Tool("daisyworld-states")
