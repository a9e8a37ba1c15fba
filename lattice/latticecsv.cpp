#include "latticecsv.h"

#include <cmath>

#include "floatchars.h"
#include "latticerun.h"
#include "runcsv.h"

std::string LatticeCsv(const LatticeTable& table) {
    const std::string run = RunCsv(table.run);
    std::string out;
    out.reserve(run.size() + 24 * (table.meanLocalTemperature.size() + 1));
    std::size_t start = 0;
    // The step to the next line is end + 1, so this relies on every line of RunCsv's text, the
    // last included, ending in a newline.
    for (std::size_t line = 0; start < run.size(); ++line) {
        const std::size_t end = run.find('\n', start);
        out.append(run, start, end - start);
        if (line == 0) {
            out += ",Mean local temperature";
            if (!table.field.empty()) out += ",Coolest cell,Mean cell,Warmest cell";
            if (!table.living.empty()) out += ",Mean albedo,Albedo spread";
        } else {
            out += ',';
            // Needs one entry per row of the run.
            platform::AppendShortest(out, table.meanLocalTemperature[line - 1]);
            if (!table.field.empty())
                for (const double t : table.field[line - 1]) {
                    out += ',';
                    platform::AppendShortest(out, t);
                }
            // No daisies: no albedo, an empty field.
            if (!table.living.empty())
                for (const double a : table.living[line - 1]) {
                    out += ',';
                    if (std::isfinite(a)) platform::AppendShortest(out, a);
                }
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}
