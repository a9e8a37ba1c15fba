#include "runcsv.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "floatchars.h"
#include "timerun.h"
#include "tsweep.h"

namespace {

void AppendNumber(std::string& out, double value) {
    std::array<char, 32> buffer;
    const auto end = platform::ToChars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    out.append(buffer.data(), end);
}

}  // namespace

std::string RunCsv(const RunTable& table) {
    std::string out = "step,luminosity";
    for (std::int32_t k = 1; k <= TSweep::AllDaisy + table.species; ++k) {
        out += ',';
        out += TSweep::SeriesName(k);
    }
    out += '\n';

    for (const RunTable::Row& row : table.rows) {
        out += std::to_string(row.step);
        for (const double value : {row.luminosity, row.ifNoLife, row.temperature, row.allDaisy}) {
            out += ',';
            AppendNumber(out, value);
        }
        for (std::int32_t i = 0; i < table.species; ++i) {
            out += ',';
            AppendNumber(out, row.daisy[std::size_t(i)]);
        }
        out += '\n';
    }
    return out;
}
