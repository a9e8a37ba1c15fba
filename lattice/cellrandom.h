#pragma once

#include <Random123/philox.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The lattice's random numbers: Philox4x32-10 keyed by the run's seed, its
// counter the stream, the step and the cell, so that a number depends on
// nothing else: not on the thread that asks for it, nor on what was asked
// before. One call of the generator gives the numbers of four cells.
class CellRandom {
public:
    // What a number is for; each use has its own numbers.
    enum Stream : std::uint32_t { Step = 0, Start = 1, Barren = 2, Cull = 3, Mutation = 4 };

    explicit CellRandom(std::uint64_t seed)
        : Key{{std::uint32_t(seed), std::uint32_t(seed >> 32)}} {}

    // The four 32-bit numbers of the cells 4 g to 4 g + 3.
    r123::Philox4x32::ctr_type Group(Stream stream, std::int64_t step, std::uint32_t g) const {
        const auto s = std::uint64_t(step);
        const r123::Philox4x32::ctr_type counter{
            {g, std::uint32_t(s), std::uint32_t(s >> 32), std::uint32_t(stream)}};
        return r123::Philox4x32()(counter, Key);
    }

    // The numbers of count cells from cell first on, the same as At gives
    // each: the groups they fall in are written to buffer, and the result
    // points at cell first's number in it. One loop over the groups, which
    // the compiler can run several groups at a time.
    [[gnu::always_inline]] const std::uint32_t* Consecutive(
        Stream stream, std::int64_t step, std::uint32_t first, std::uint32_t count,
        std::vector<std::uint32_t>& buffer) const {
        const auto s = std::uint64_t(step);
        const std::uint32_t skip = first & 3;
        const std::uint32_t groups = (skip + count + 3) / 4;
        buffer.resize(std::size_t(groups) * 4);
        std::uint32_t* out = buffer.data();
        for (std::uint32_t g = 0; g < groups; ++g) {
            const r123::Philox4x32::ctr_type counter{{(first >> 2) + g, std::uint32_t(s),
                                                      std::uint32_t(s >> 32),
                                                      std::uint32_t(stream)}};
            const auto numbers = r123::Philox4x32()(counter, Key);
            for (std::uint32_t j = 0; j < 4; ++j) out[4 * g + j] = numbers[j];
        }
        return out + skip;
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

// A probability p as a test on a cell's number r: Below(r) exactly when
// CellRandom::Uniform(r) < p, without the conversion, so that a vector of
// cells can take it at once.
class Chance {
public:
    Chance() = default;
    explicit Chance(double p) {
        if (!(p > 0)) return;
        // Uniform(r) < p is r < p 2^32, the scaling exact, and r < ceil of it.
        const double bound = std::ceil(std::ldexp(p, 32));
        All = bound > 0xFFFFFFFFp0;
        if (!All) Bound = std::uint32_t(bound);
    }

    bool Below(std::uint32_t r) const { return (r < Bound) | All; }

private:
    std::uint32_t Bound = 0;
    bool All = false;
};
