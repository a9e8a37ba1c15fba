#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color.h"
#include "latticerun.h"
#include "twebrecord.h"

// The planet as a picture, played live: a lattice of cells that the page
// steps a few steps a frame at whatever luminosity the slider holds, the
// cells painted in their colours, the covers and the temperature kept as
// the run through time keeps them. Each step is daisyworld-run --lattice's
// step, so that the rows shown are the tool's rows of the same run, kept
// every so many steps as its --every keeps them; the page writes their CSV
// from what it kept, without running the planet again.
class TWebPlanet {
public:
    // Small enough to step smoothly on a phone, large enough for patches to
    // show.
    static constexpr std::int32_t Side = 128;

    // Starts afresh from the seed at step 0 at factor, on a Side x Side
    // lattice (Side x Side cells and R = 1 unless shape says otherwise)
    // whose random numbers the seed keys.
    void Start(const SweepParameters& parameters, const Lattice::Shape& shape, double factor);

    // Makes up to n steps at factor; at step 0 a new factor starts the run
    // again at it. Returns what is wrong when the run stopped early, as
    // TWebRecord::Advance. Empty otherwise.
    std::string Step(std::int64_t n, double factor);

    std::int64_t StepCount() const { return record.Steps(); }
    bool Started() const { return started; }
    const RunTable::Row& State() const { return record.State(); }
    std::int32_t Species() const { return lattice ? lattice->Species() : 0; }
    // The luminosity factor the lattice last stepped at.
    double Factor() const { return record.Factor(); }
    std::int32_t Width() const { return run.shape.width; }
    std::int32_t Height() const { return run.shape.height; }

    // The cells as pixels of a canvas, cellSize of them across and down a
    // cell, row by row from the top, each 0xAABBGGRR: the frames of
    // daisyworld-run --frames at that --cell-size.
    const std::vector<std::uint32_t>& Pixels(std::int32_t cellSize);
    // With diffusion, the temperature field of the cells as they are, a
    // pixel a cell as Pixels' at 1, in the colours of daisyworld-run
    // --frames-of temperature; empty without diffusion or a field.
    const std::vector<std::uint32_t>& FieldPixels();
    bool Diffuses() const { return lattice && lattice->Diffuses(); }

    // What the picture's colours stand for: each species, then bare ground,
    // then barren ground, with its colour and that of the lines across it
    // (0x00BBGGRR; barren ground's only), the albedo it reflects and its
    // share of the cells in per cent now.
    struct Key {
        platform::TColor colour = 0;
        std::optional<platform::TColor> lines;
        double albedo = 0;
        double cover = 0;
    };
    std::vector<Key> Legend() const;

    // The rows shown, as daisyworld-run --lattice writes them for
    // Arguments(); their mean local temperatures were taken as they were
    // stepped, the last one's now.
    LatticeTable Table();
    // The run so far as daisyworld-run's arguments on a command line, --every
    // the rows shown.
    std::string Arguments() const;

    // The rows shown as the report chart shows them, under the title: with
    // mutation, as daisyworld-run --lattice charts them, the species the
    // albedo classes and the living daisies' mean albedo under the cover.
    ReportData Report(std::string title) const;

    // "2 Species of Daisy between albedos 0.8 and 0.2, lattice 128x128,
    // seed 7, step 120 at luminosity 1.05".
    std::string Caption() const;

private:
    void Restart(double factor);
    // What the CSV has of a row beyond the run's columns, as the lattice
    // stands at factor: the mean local temperature, and the field's
    // extremes and the living albedos where the run makes them.
    struct Kept {
        std::int64_t step = 0;
        double mean = 0;
        std::array<double, 2> extremes{};  // degrees Celsius
        std::array<double, 2> living{};
    };
    Kept Measure(std::int64_t step, double factor);
    // Keeps what the CSV has of the step's row at factor.
    void KeepMean(std::int64_t step, double factor);

    LatticeRun run;
    TModelConstants constants{};
    std::unique_ptr<Lattice> lattice;
    bool started = false;
    TWebRecord record;
    // Every row the stride kept, by step: a full pass over the cells (and
    // with diffusion a solve of the field), taken only for those rows.
    std::vector<Kept> means;
    std::array<std::uint32_t, 256> palette{};  // opaque, by pixel code
    std::vector<std::uint32_t> pixels;
    std::array<std::uint32_t, 256> fieldPalette{};  // opaque, by level
    std::vector<std::uint32_t> fieldPixels;
};
