#include "runcsv.h"

#include <cstdint>

#include "floatchars.h"
#include "sweepcsv.h"
#include "timerun.h"
#include "tsweep.h"

std::string RunCsv(const RunTable& table) {
    std::string out = "step,luminosity";
    for (std::int32_t k = 1; k <= TSweep::AllDaisy + table.species; ++k) {
        out += ',';
        out += TSweep::SeriesName(k);
        if (k > TSweep::AllDaisy) AppendAlbedo(out, table.albedos, k - TSweep::AllDaisy);
    }
    out += '\n';

    for (const RunTable::Row& row : table.rows) {
        out += std::to_string(row.step);
        for (const double value : {row.luminosity, row.ifNoLife, row.temperature, row.allDaisy}) {
            out += ',';
            platform::AppendShortest(out, value);
        }
        for (std::int32_t i = 0; i < table.species; ++i) {
            out += ',';
            platform::AppendShortest(out, row.daisy[std::size_t(i)]);
        }
        out += '\n';
    }
    return out;
}
