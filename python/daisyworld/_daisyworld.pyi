# The compiled part of the package, which only the package's own modules
# call; what users call is typed in __init__.pyi.
from typing import Any

def __getattr__(name: str) -> Any: ...
