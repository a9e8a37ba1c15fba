#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "parameter.h"

// The programs that take their options from the table below.
enum class Tool : std::uint8_t { Export, Run, Scan, States };

// A set of tools, as the table says which tools take an option.
class Tools {
public:
    constexpr Tools(std::initializer_list<Tool> tools) {
        for (const Tool tool : tools) bits |= Bit(tool);
    }
    constexpr bool Has(Tool tool) const { return (bits & Bit(tool)) != 0; }

private:
    static constexpr unsigned Bit(Tool tool) { return 1u << unsigned(tool); }
    unsigned bits = 0;
};

// What the table knows of a tool as a whole.
struct ToolDefinition {
    Tool tool;
    std::string_view program;  // "daisyworld-export"
    // The column the help's texts start at.
    std::size_t helpColumn;
    // Whether arguments that are not options are the tool's (a join's parts).
    bool operands;
};

const ToolDefinition& Definition(Tool tool);

// The options of every tool, each by what it sets. An option that means
// something else to one tool (the export's --species is a text as the
// window's box holds it, the scan's a list or a range) has a row for each
// meaning, under one id.
enum class OptionId {
    Species,
    White,
    Black,
    HeatThenCool,
    DeathRate,
    Insulation,
    Memory,
    OptimumTemp,
    GrowthCoefficient,
    SeedCover,
    BareAlbedo,
    Floor,
    Settle,
    Albedos,
    Luminosity,
    Resolution,
    Points,
    Steps,
    Start,
    Cull,
    Every,
    Summary,
    Curves,
    Csv,
    PointsCsv,
    Png,
    Svg,
    Scale,
    Chart,
    Size,
    Lattice,
    Neighbourhood,
    Barren,
    RandomSeed,
    SeedRain,
    InitialCover,
    Diffusion,
    Mutation,
    FramesOf,
    Threads,
    Frames,
    CellSize,
    Overwrite,
    Jobs,
    Shard,
    Join,
    AsWindow,
    Quiet,
    Help,
    Version,
    Completion,
};

enum class OptionKind {
    Switch,      // takes no value
    Value,       // takes one value, once
    Repeatable,  // takes a value, and may be given again
    HelpLine,    // only a further line of the help for the option above
};

// What a shell may offer for an option's value.
enum class Completes {
    Nothing,       // a value to type
    File,          // a file to write
    FileOrStdout,  // a file, or '-' for standard output
    Folder,
    Words,  // one of the row's words
};

struct OptionDefinition {
    OptionId id;
    Tools tools;
    std::string_view name;       // "--death-rate"
    std::string_view valueName;  // "R"; empty for a switch
    OptionKind kind;
    // One line of the help for the option, wrapped at its words; a '\n'
    // breaks it where the words alone would not. "{default}" stands for
    // "(default TEXT)".
    std::string_view help;
    // The default as the help writes it: what the C++ default reads back as.
    std::string_view defaultText{};
    // The parameter of a sweep the option sets, when it sets one.
    std::optional<Parameter> parameter{};
    Completes completes = Completes::Nothing;
    std::string_view words{};  // for Completes::Words, separated by blanks
    // Options that it means nothing without: given alone it is a usage
    // error, not a setting silently unused.
    std::array<std::optional<OptionId>, 2> needs{};
};

std::span<const OptionDefinition> OptionTable();

// The row of the option the tool takes by that name, or null.
const OptionDefinition* FindOption(Tool tool, std::string_view name);
// The tool's row of that option; the option must be the tool's.
const OptionDefinition& OptionOf(Tool tool, OptionId id);
