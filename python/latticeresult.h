#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <string>

#include "latticerun.h"
#include "runresult.h"

// What daisyworld.lattice returns: a run's rows and chart, as RunResult
// has them, with the lattice's shape, each row's mean local temperature and
// the cells of every row kept, as NumPy arrays that own their buffers and
// are read-only.
class LatticeResult : public RunResult {
public:
    // Runs lattice, with the GIL released while it steps, keeping the cells
    // of every row. Call with the GIL held; throws ValueError when the run
    // leaves the model's domain, as the tool stops.
    static LatticeResult Of(LatticeRun lattice);

    pybind11::tuple Size() const { return pybind11::make_tuple(Shape().width, Shape().height); }
    double Barren() const { return Shape().barren; }
    std::uint64_t RandomSeed() const { return Shape().seed; }
    std::int32_t Threads() const { return Shape().threads; }
    const pybind11::array_t<double>& MeanLocalTemperature() const { return meanLocal; }
    // Row by row, the cells from the top, each row of cells from the left.
    const pybind11::array_t<std::uint8_t>& Frames() const { return frames; }
    pybind11::object Field() const { return field; }
    pybind11::object Living() const { return living; }

    // 'global', or the radius.
    pybind11::object Neighbourhood() const;

    // With no frame, the chart (see RunResult::Png); else that frame
    // (negative from the last, as NumPy counts) at cellSize pixels a cell,
    // as daisyworld-run's --frames writes it.
    pybind11::bytes Picture(const pybind11::object& frame, const pybind11::object& cellSize,
                            const pybind11::object& scale, const pybind11::object& chart,
                            const pybind11::object& size);

private:
    const Lattice::Shape& Shape() const { return lattice.shape; }

    LatticeResult(LatticeRun lattice, const LatticeTable& table,
                  pybind11::array_t<std::uint8_t> frames,
                  const std::array<double, Lattice::MaxSpecies + 1>& albedos);

    pybind11::bytes FramePng(const pybind11::object& frame, const pybind11::object& cellSize) const;

    LatticeRun lattice;
    pybind11::array_t<double> meanLocal;
    pybind11::array_t<std::uint8_t> frames;
    // None, or rows x 3 (the field) and rows x 2 (the living albedos).
    pybind11::object field = pybind11::none();
    pybind11::object living = pybind11::none();
    // The species' as the run had them, for the frames' colours.
    std::array<double, Lattice::MaxSpecies + 1> albedos;
};
