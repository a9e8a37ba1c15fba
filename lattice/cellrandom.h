#pragma once

#include <Random123/philox.h>

#include <cstdint>

// The lattice's random numbers: Philox4x32-10 keyed by the run's seed, its
// counter the stream, the step and the cell, so that a number depends on
// nothing else: not on the thread that asks for it, nor on what was asked
// before. One call of the generator gives the numbers of four cells.
class CellRandom {
public:
    // What a number is for; each use has its own numbers.
    enum Stream : std::uint32_t { Step = 0, Start = 1, Barren = 2, Cull = 3 };

    explicit CellRandom(std::uint64_t seed)
        : Key{{std::uint32_t(seed), std::uint32_t(seed >> 32)}} {}

    // The four 32-bit numbers of the cells 4 g to 4 g + 3.
    r123::Philox4x32::ctr_type Group(Stream stream, std::int64_t step, std::uint32_t g) const {
        const auto s = std::uint64_t(step);
        const r123::Philox4x32::ctr_type counter{
            {g, std::uint32_t(s), std::uint32_t(s >> 32), std::uint32_t(stream)}};
        return r123::Philox4x32()(counter, Key);
    }

    std::uint32_t At(Stream stream, std::int64_t step, std::uint32_t cell) const {
        return Group(stream, step, cell >> 2)[cell & 3];
    }

    // 64 bits for a cell, for choosing cells by their order: two of the
    // group's numbers, so this is its own stream's only use.
    std::uint64_t Wide(Stream stream, std::int64_t step, std::uint32_t cell) const {
        const r123::Philox4x32::ctr_type counter{{cell, std::uint32_t(std::uint64_t(step)),
                                                  std::uint32_t(std::uint64_t(step) >> 32),
                                                  std::uint32_t(stream) | 0x80000000u}};
        const auto out = r123::Philox4x32()(counter, Key);
        return std::uint64_t(out[0]) | std::uint64_t(out[1]) << 32;
    }

    // A number as a uniform value in [0, 1).
    static double Uniform(std::uint32_t r) { return double(r) * 0x1p-32; }

private:
    r123::Philox4x32::key_type Key;
};
