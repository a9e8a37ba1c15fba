from typing import Any, Literal, Sequence, Union

import numpy
import numpy.typing

__version__: str
__license__: str
__all__ = [
    "sweep",
    "run",
    "lattice",
    "scan",
    "states",
    "explore",
    "SweepResult",
    "RunResult",
    "LatticeResult",
    "StatesResult",
    "ScanResult",
    "Range",
]

_Floats = numpy.typing.NDArray[numpy.float64]
_Number = Union[int, float]
_Chart = Literal["report", "window"]
_Size = Union[tuple[int, int], Sequence[int]]
# What scan takes for each parameter of its grid.
_Axis = Union[_Number, Sequence[_Number], numpy.typing.NDArray[Any], "Range"]
_Which = Union[bool, Literal["no", "yes", "both"]]

class Range:
    @property
    def start(self) -> _Number: ...
    @property
    def stop(self) -> _Number: ...
    @property
    def step(self) -> _Number: ...
    def __init__(self, start: _Number, stop: _Number, step: _Number) -> None: ...

class _Result:
    @property
    def luminosity(self) -> _Floats: ...
    @property
    def if_no_life(self) -> _Floats: ...
    @property
    def temperature(self) -> _Floats: ...
    @property
    def all_daisy(self) -> _Floats: ...
    @property
    def daisy(self) -> _Floats: ...
    @property
    def albedo(self) -> _Floats: ...
    @property
    def albedos(self) -> tuple[float, ...] | None: ...
    @property
    def species(self) -> int: ...
    @property
    def white(self) -> float: ...
    @property
    def black(self) -> float: ...
    @property
    def death_rate(self) -> float: ...
    @property
    def insulation(self) -> float: ...
    @property
    def optimum_temperature(self) -> float: ...
    @property
    def growth_coefficient(self) -> float: ...
    @property
    def seed_cover(self) -> float: ...
    @property
    def bare_albedo(self) -> float: ...
    @property
    def settle(self) -> Literal["window", "equilibrium"]: ...
    @property
    def caption(self) -> str: ...
    def png(self, scale: _Number = ..., chart: _Chart = ..., size: _Size = ...) -> bytes: ...
    def svg(self, chart: _Chart = ..., size: _Size = ...) -> str: ...
    def plot(self, ax: Any = ..., panel: Literal["temperature", "cover"] | None = ...) -> Any: ...
    def to_frame(self) -> Any: ...
    def _repr_png_(self) -> bytes: ...
    def _repr_svg_(self) -> str: ...
    def _report(self) -> dict[str, Any]: ...
    def __reduce__(self) -> tuple[Any, ...]: ...

class SweepResult(_Result):
    @property
    def x(self) -> _Floats: ...
    @property
    def passes(self) -> numpy.typing.NDArray[numpy.int32]: ...
    @property
    def heat_then_cool(self) -> bool: ...
    @property
    def memory(self) -> bool: ...
    @property
    def floor(self) -> float: ...
    @property
    def luminosity_range(self) -> tuple[float, float] | None: ...
    @property
    def points(self) -> int | None: ...

class _RunRows(_Result):
    @property
    def step(self) -> numpy.typing.NDArray[numpy.int64]: ...
    @property
    def schedule(self) -> str: ...
    @property
    def steps(self) -> int: ...
    @property
    def start(self) -> Literal["seed", "settled"]: ...
    @property
    def culls(self) -> list[tuple[int, float]]: ...
    @property
    def every(self) -> int: ...

class RunResult(_RunRows):
    @property
    def floor(self) -> float: ...

class LatticeResult(_RunRows):
    @property
    def mean_local_temperature(self) -> _Floats: ...
    @property
    def frames(self) -> numpy.typing.NDArray[numpy.uint8]: ...
    @property
    def size(self) -> tuple[int, int]: ...
    @property
    def neighbourhood(self) -> int | Literal["global"]: ...
    @property
    def barren(self) -> float: ...
    @property
    def random_seed(self) -> int: ...
    @property
    def threads(self) -> int: ...
    @property
    def field(self) -> _Floats | None: ...
    @property
    def living(self) -> _Floats | None: ...
    def png(  # type: ignore[override]
        self,
        frame: int | None = ...,
        cell_size: int = ...,
        scale: _Number = ...,
        chart: _Chart = ...,
        size: _Size = ...,
    ) -> bytes: ...

class StatesResult(_Result):
    @property
    def branch(self) -> numpy.typing.NDArray[numpy.int32]: ...
    @property
    def present(self) -> numpy.typing.NDArray[numpy.bool_]: ...
    @property
    def stable(self) -> numpy.typing.NDArray[numpy.bool_]: ...
    @property
    def stable_pass(self) -> numpy.typing.NDArray[numpy.bool_]: ...
    @property
    def local(self) -> _Floats: ...
    @property
    def max_eigenvalue(self) -> _Floats: ...
    @property
    def points(self) -> dict[str, Any]: ...
    @property
    def continua(self) -> list[tuple[int, int]]: ...
    @property
    def floor(self) -> float | None: ...
    @property
    def luminosity_range(self) -> tuple[float, float]: ...
    @property
    def resolution(self) -> float: ...
    def png(self, scale: _Number = ..., chart: Literal["report"] = ..., size: _Size = ...) -> bytes: ...  # type: ignore[override]
    def svg(self, chart: Literal["report"] = ..., size: _Size = ...) -> str: ...  # type: ignore[override]
    def points_frame(self) -> Any: ...

class ScanResult(dict[str, numpy.typing.NDArray[Any]]):
    dims: tuple[str, ...]
    def __init__(self, columns: dict[str, Any], dims: Sequence[str]) -> None: ...
    def __reduce__(self) -> tuple[Any, ...]: ...
    def to_frame(self) -> Any: ...
    def to_xarray(self) -> Any: ...

def sweep(
    species: int = ...,
    white: _Number = ...,
    black: _Number = ...,
    heat_then_cool: bool = ...,
    death_rate: _Number = ...,
    insulation: _Number = ...,
    memory: bool = ...,
    optimum_temperature: _Number = ...,
    growth_coefficient: _Number = ...,
    seed_cover: _Number = ...,
    bare_albedo: _Number = ...,
    luminosity: tuple[_Number, _Number] | None = ...,
    points: int | None = ...,
    floor: _Number | None = ...,
    settle: Literal["window", "equilibrium"] = ...,
    albedos: Sequence[_Number] | None = ...,
) -> SweepResult: ...
def run(
    species: int = ...,
    white: _Number = ...,
    black: _Number = ...,
    death_rate: _Number = ...,
    insulation: _Number = ...,
    optimum_temperature: _Number = ...,
    growth_coefficient: _Number = ...,
    seed_cover: _Number = ...,
    bare_albedo: _Number = ...,
    luminosity: _Number | tuple[_Number, _Number] | Sequence[tuple[int, _Number]] = ...,
    steps: int = ...,
    start: Literal["seed", "settled"] = ...,
    culls: Sequence[tuple[int, _Number]] = ...,
    every: int = ...,
    floor: _Number | None = ...,
    settle: Literal["window", "equilibrium"] = ...,
    albedos: Sequence[_Number] | None = ...,
) -> RunResult: ...
def lattice(
    species: int = ...,
    white: _Number = ...,
    black: _Number = ...,
    death_rate: _Number = ...,
    insulation: _Number = ...,
    optimum_temperature: _Number = ...,
    growth_coefficient: _Number = ...,
    seed_cover: _Number = ...,
    bare_albedo: _Number = ...,
    luminosity: _Number | tuple[_Number, _Number] | Sequence[tuple[int, _Number]] = ...,
    steps: int = ...,
    start: Literal["seed", "settled"] = ...,
    culls: Sequence[tuple[int, _Number]] = ...,
    every: int = ...,
    size: tuple[int, int] = ...,
    neighbourhood: int | Literal["global"] = ...,
    barren: _Number = ...,
    random_seed: int = ...,
    threads: int | None = ...,
    settle: Literal["window", "equilibrium"] = ...,
    albedos: Sequence[_Number] | None = ...,
    seed_rain: _Number | None = ...,
    initial_cover: _Number | None = ...,
    diffusion: _Number = ...,
    mutation: _Number = ...,
) -> LatticeResult: ...
def scan(
    species: _Axis = ...,
    white: _Axis = ...,
    black: _Axis = ...,
    heat_then_cool: _Which = ...,
    death_rate: _Axis = ...,
    insulation: _Axis = ...,
    memory: _Which = ...,
    optimum_temperature: _Axis = ...,
    growth_coefficient: _Axis = ...,
    seed_cover: _Axis = ...,
    bare_albedo: _Axis = ...,
    floor: _Axis | None = ...,
    settle: str | Sequence[str] = ...,
    luminosity: tuple[_Number, _Number] | None = ...,
    points: int | None = ...,
    jobs: int | None = ...,
    as_frame: bool = ...,
    client: Any = ...,
    shards: int | None = ...,
    albedos: Sequence[_Number] | None = ...,
) -> ScanResult | Any: ...
def states(
    species: int = ...,
    white: _Number = ...,
    black: _Number = ...,
    albedos: Sequence[_Number] | None = ...,
    floor: _Number | None = ...,
    luminosity: tuple[_Number, _Number] = ...,
    resolution: _Number = ...,
    death_rate: _Number = ...,
    insulation: _Number = ...,
    optimum_temperature: _Number = ...,
    growth_coefficient: _Number = ...,
    seed_cover: _Number = ...,
    bare_albedo: _Number = ...,
) -> StatesResult: ...
def explore(
    species: int = ...,
    white: _Number = ...,
    black: _Number = ...,
    luminosity: tuple[_Number, _Number] = ...,
    heat_then_cool: bool = ...,
    memory: bool = ...,
    settle: Literal["window", "equilibrium"] = ...,
) -> Any: ...
