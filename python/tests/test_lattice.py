"""daisyworld.lattice: daisyworld-run --lattice's numbers, frames, chart and messages."""

import numpy as np
import pytest

import daisyworld
from toolcsv import RUN_COLUMNS, mismatches, same_bits, tool_columns

# Keyword arguments, and daisyworld-run's options for the same run: small
# lattices, so that every frame can be compared.
AGAINST_RUN = [
    pytest.param(dict(size=(24, 16), steps=60, every=7, threads=1),
                 ["--lattice", "24x16", "--steps", "60", "--every", "7", "--threads", "1"],
                 id="neighbours"),
    pytest.param(dict(species=3, white=0.75, black=0.25, size=(20, 21), neighbourhood="global",
                      barren=0.3, random_seed=7, luminosity=(0.7, 1.3), steps=80, every=10,
                      culls=[(40, 0.5)]),
                 ["--lattice", "20x21", "--species", "3", "--white", "0.75", "--black", "0.25",
                  "--neighbourhood", "global", "--barren", "0.3", "--random-seed", "7",
                  "--luminosity", "0.7..1.3", "--steps", "80", "--every", "10",
                  "--cull", "40:0.5"], id="global-barren-cull"),
    pytest.param(dict(species=10, white=0.9, black=0.1, size=(17, 13), neighbourhood=2,
                      start="settled", luminosity=[(0, 0.8), (30, 1.2)], steps=40, every=5,
                      threads=2),
                 ["--lattice", "17x13", "--species", "10", "--white", "0.9", "--black", "0.1",
                  "--neighbourhood", "2", "--start", "settled", "--luminosity",
                  "0:0.8,30:1.2", "--steps", "40", "--every", "5", "--threads", "2"],
                 id="ten-species-radius-2"),
    pytest.param(dict(species=5, white=0.9, black=0.1, size=(16, 16), start="settled",
                      settle="equilibrium", luminosity=1.0, steps=20, every=5),
                 ["--lattice", "16x16", "--species", "5", "--white", "0.9", "--black", "0.1",
                  "--start", "settled", "--settle", "equilibrium", "--luminosity", "1.0",
                  "--steps", "20", "--every", "5"], id="settled-to-equilibrium"),
]


@pytest.mark.parametrize("kwargs, options", AGAINST_RUN)
def test_the_rows_frames_and_chart_are_the_run_tools(run_tool, tmp_path, kwargs, options):
    folder, png, svg = tmp_path / "frames", tmp_path / "run.png", tmp_path / "run.svg"
    expected = tool_columns(run_tool, ["--frames", str(folder), "--cell-size", "3",
                                       "--png", str(png), "--svg", str(svg), *options])
    result = daisyworld.lattice(**kwargs)
    rows, species = len(expected["step"]), result.species

    assert len(expected) == 6 + species and result.daisy.shape == (rows, species)
    assert result.step.dtype == np.int64
    local = ("mean_local_temperature", "Mean local temperature")
    assert mismatches(result, expected, [*RUN_COLUMNS, local]) == []

    written = sorted(folder.iterdir())
    assert [path.name for path in written] == [f"{i:05}.png" for i in range(rows)]
    for i, path in enumerate(written):
        assert result.png(i, cell_size=3) == path.read_bytes(), path.name
    # The tool draws the report chart, as a result's picture is.
    assert result.png() == result._repr_png_() == png.read_bytes()
    assert result.svg().encode("utf-8") == svg.read_bytes()


def test_heat_heredity_and_seeds_are_the_run_tools(run_tool):
    kwargs = dict(size=(16, 12), steps=30, every=10, diffusion=10, mutation=0.02,
                  seed_rain=0.001, initial_cover=0.3, threads=1)
    expected = tool_columns(run_tool, [
        "--lattice", "16x12", "--steps", "30", "--every", "10", "--diffusion", "10",
        "--mutation", "0.02", "--seed-rain", "0.001", "--initial-cover", "0.3", "--threads", "1"])
    result = daisyworld.lattice(**kwargs)
    # The covers are the albedo classes, named by their albedos.
    assert [name for name, column in RUN_COLUMNS
            if not same_bits(getattr(result, name), expected[column])] == []
    classes = [name for name in expected if name.startswith("Daisy ")]
    assert result.daisy.shape == (len(expected["step"]), len(classes)) == (4, 10)
    for k, name in enumerate(classes):
        assert same_bits(result.daisy[:, k], expected[name]), name
    for i, name in enumerate(["Coolest cell", "Mean cell", "Warmest cell"]):
        assert same_bits(result.field[:, i], expected[name]), name
    for i, name in enumerate(["Mean albedo", "Albedo spread"]):
        assert same_bits(result.living[:, i], expected[name]), name

    plain = daisyworld.lattice(size=(8, 8), steps=2, threads=1)
    assert plain.field is None and plain.living is None


@pytest.mark.parametrize("kwargs, options", AGAINST_RUN)
def test_each_frame_holds_its_rows_covers(kwargs, options):
    result = daisyworld.lattice(**kwargs)
    width, height = result.size
    assert result.frames.shape == (len(result.step), height, width)
    for frame, daisy in zip(result.frames, result.daisy):
        counts = np.bincount(frame.ravel(), minlength=256)
        assert counts[result.species + 1:255].sum() == 0
        assert same_bits(100 * (counts[1:result.species + 1] / frame.size), daisy)
    # Barren ground stays where it was put, and only there.
    barren = result.frames == 255
    assert (barren == barren[0]).all()
    assert barren[0].sum() == round(result.barren * width * height)


def test_a_seed_gives_one_planet_for_any_number_of_threads():
    kwargs = dict(size=(32, 40), steps=50, every=10, barren=0.2, culls=[(25, 0.5)])
    one, two = (daisyworld.lattice(threads=n, random_seed=3, **kwargs) for n in (1, 2))
    other = daisyworld.lattice(threads=2, random_seed=4, **kwargs)

    assert one.threads == 1 and two.threads == 2
    assert one.frames.tobytes() == two.frames.tobytes()
    assert same_bits(one.daisy, two.daisy)
    assert same_bits(one.mean_local_temperature, two.mean_local_temperature)
    assert one.frames[-1].tobytes() != other.frames[-1].tobytes()


def test_the_result_keeps_the_inputs_and_read_only_arrays_of_its_own():
    result = daisyworld.lattice(species=3, white=0.7, black=0.3, size=(30, 20), neighbourhood=2,
                                barren=0.25, random_seed=9, luminosity=[(0, 0.8), (50, 1.2)],
                                steps=60, culls=[(40, 0.5)], every=4)
    assert (result.species, result.white, result.black) == (3, 0.7, 0.3)
    assert (result.size, result.neighbourhood, result.barren) == ((30, 20), 2, 0.25)
    assert (result.random_seed, result.threads >= 1) == (9, True)
    assert result.caption == ("3 Species of Daisy between albedos 0.7 and 0.3, luminosity"
                              " 0:0.8,50:1.2 over 60 steps, cull 0.5 at 40, lattice 30x20,"
                              " neighbourhood 2, barren 0.25, seed 9")
    assert repr(result) == (
        "<LatticeResult of lattice(species=3, white=0.7, black=0.3, luminosity=[(0, 0.8), (50, 1.2)],"
        " steps=60, culls=[(40, 0.5)], every=4, size=(30, 20), neighbourhood=2, barren=0.25,"
        " random_seed=9): 16 rows, 3 species, 30 x 20 cells>")
    assert daisyworld.lattice(size=(8, 8), steps=2, neighbourhood="global").neighbourhood == "global"
    for name in ["step", "luminosity", "if_no_life", "temperature", "all_daisy", "daisy",
                 "mean_local_temperature", "frames"]:
        array = getattr(result, name)
        assert array.flags.owndata and not array.flags.writeable, name


def test_png_counts_frames_as_numpy_does():
    result = daisyworld.lattice(size=(9, 7), steps=30, every=10)
    assert result.png(-1) == result.png(3) != result.png(0)
    assert result.png(-4) == result.png(0)
    for frame in (4, -5):
        with pytest.raises(IndexError) as caught:
            result.png(frame)
        assert str(caught.value) == f"frame {frame} is out of range: the result has 4 frames"


# The tool's messages, with the argument's name for its option.
REFUSED = [
    (dict(size=(2, 8)), ["--lattice", "2x8"],
     "size: '2x8' is not WxH with W and H whole numbers from 3 to 4096"),
    (dict(size=(4097, 8)), ["--lattice", "4097x8"],
     "size: '4097x8' is not WxH with W and H whole numbers from 3 to 4096"),
    (dict(neighbourhood=-1), ["--neighbourhood", "-1"],
     "neighbourhood: '-1' is not global or a whole number, 0 or more"),
    (dict(neighbourhood="local"), ["--neighbourhood", "local"],
     "neighbourhood: 'local' is not global or a whole number, 0 or more"),
    (dict(size=(20, 6), neighbourhood=3), ["--lattice", "20x6", "--neighbourhood", "3"],
     "neighbourhood: '3' is wider than the lattice: 2R + 1 cells must fit across and down"),
    (dict(barren=1.5), ["--barren", "1.5"], "barren: '1.5' is not a fraction between 0 and 1"),
    (dict(barren=float("nan")), ["--barren", "nan"],
     "barren: 'nan' is not a fraction between 0 and 1"),
    (dict(random_seed=-1), ["--random-seed", "-1"],
     "random_seed: '-1' is not a whole number from 0 to 18446744073709551615"),
    (dict(random_seed=2**64), ["--random-seed", str(2**64)],
     "random_seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615"),
    (dict(threads=0), ["--threads", "0"], "threads: '0' is not a whole number from 1 to 256"),
    (dict(culls=[(50, 0.5)], steps=20), ["--cull", "50:0.5", "--steps", "20"],
     "culls: '50:0.5' is not within the run's steps, 0 to 20"),
    (dict(black=0.9), ["--black", "0.9"], "black: '0.9' is above white '0.8'"),
    (dict(diffusion=-1.5), ["--diffusion", "-1.5"],
     "diffusion: '-1.5' is not a number from 0 to 1e6"),
    (dict(mutation=0.5), ["--mutation", "0.5"], "mutation: offspring grow at their cell's own "
     "temperature, which needs --diffusion above 0"),
    (dict(seed_rain=0.5), ["--seed-rain", "0.5"],
     "seed_rain: '0.5' is not a chance from 0 to 0.25"),
    (dict(initial_cover=1.5), ["--initial-cover", "1.5"],
     "initial_cover: '1.5' is not a fraction between 0 and 1"),
]


@pytest.mark.parametrize("kwargs, options, message", REFUSED, ids=repr)
def test_refusals_have_the_run_tools_message(run_tool, kwargs, options, message):
    with pytest.raises(ValueError) as caught:
        daisyworld.lattice(**kwargs)
    assert str(caught.value) == message

    if "--lattice" not in options:
        options = ["--lattice", "8x8", *options]
    done = run_tool(*options)
    assert done.returncode == 64
    name, reason = message.split(": ", 1)
    option = {"culls": "cull", "size": "lattice"}.get(name, name).replace("_", "-")
    assert done.stderr.splitlines()[0] == f"daisyworld-run: --{option}: {reason}"


@pytest.mark.parametrize("size, cell_size, message", [
    ((8, 8), 0, "cell_size: '0' is not a whole number from 1 to 64"),
    ((8, 8), 65, "cell_size: '65' is not a whole number from 1 to 64"),
    ((4096, 3), 5, "cell_size: '5' makes frames of more than 16384 pixels a side"),
], ids=repr)
def test_a_frames_cell_size_is_refused_with_the_run_tools_message(run_tool, tmp_path, size,
                                                                   cell_size, message):
    result = daisyworld.lattice(size=size, steps=1)
    with pytest.raises(ValueError) as caught:
        result.png(0, cell_size=cell_size)
    assert str(caught.value) == message

    done = run_tool("--lattice", "x".join(map(str, size)), "--steps", "1",
                    "--frames", str(tmp_path / "frames"), "--cell-size", str(cell_size))
    assert done.returncode == 64
    assert done.stderr.splitlines()[0] == f"daisyworld-run: --{message.replace('_', '-')}"


@pytest.mark.parametrize("kwargs, message", [
    (dict(size=256), "size must be a pair (W, H) of integers, not int"),
    (dict(size=(256.0, 256)), "size[0] must be an integer, not float"),
    (dict(size=(256, "256")), "size[1] must be an integer, not str"),
    (dict(size=(8, 8, 8)), "size must be a pair (W, H) of integers, not tuple"),
    (dict(neighbourhood=1.5), "neighbourhood must be an integer or 'global', not float"),
    (dict(neighbourhood="2"), "neighbourhood must be an integer or 'global', not a str of digits"),
    (dict(neighbourhood=None), "neighbourhood must be an integer or 'global', not NoneType"),
    (dict(barren="0.1"), "barren must be a number, not str"),
    (dict(random_seed=True), "random_seed must be an integer, not bool"),
    (dict(threads=2.0), "threads must be an integer or None, not float"),
    (dict(steps=10.0), "steps must be an integer, not float"),
], ids=repr)
def test_values_of_the_wrong_type_are_refused_naming_the_argument(kwargs, message):
    with pytest.raises(TypeError) as caught:
        daisyworld.lattice(size=kwargs.pop("size", (8, 8)), **kwargs)
    assert str(caught.value) == message


@pytest.mark.parametrize("args, kwargs, message", [
    ((1.0,), {}, "frame must be an integer or None, not float"),
    ((), dict(cell_size=2), "cell_size is a frame's: give the frame too, png(frame, cell_size)"),
    ((0,), dict(scale=2), "scale is the chart's: png(scale=...) draws the chart,"
                          " png(frame, cell_size=...) a frame"),
    ((0,), dict(cell_size=2.0), "cell_size must be an integer, not float"),
    ((0,), dict(chart="window"), "chart and size are the chart's: png(chart=..., size=...) draws"
                                 " the chart, png(frame, cell_size=...) a frame"),
    ((0,), dict(size=(640, 480)), "chart and size are the chart's: png(chart=..., size=...)"
                                  " draws the chart, png(frame, cell_size=...) a frame"),
], ids=repr)
def test_png_refuses_what_is_neither_a_frame_nor_the_chart(args, kwargs, message):
    result = daisyworld.lattice(size=(8, 8), steps=2)
    with pytest.raises(TypeError) as caught:
        result.png(*args, **kwargs)
    assert str(caught.value) == message


def test_a_run_that_leaves_the_models_domain_raises_the_tools_message(run_tool):
    done = run_tool("--lattice", "8x8", "--luminosity", "1e-30", "--csv", "-")
    assert done.returncode == 65
    with pytest.raises(ValueError) as caught:
        daisyworld.lattice(size=(8, 8), luminosity=1e-30)
    assert f"daisyworld-run: {caught.value}" == done.stderr.strip()
