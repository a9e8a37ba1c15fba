#include "scanjoin.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "floatchars.h"
#include "outputwriter.h"
#include "scancsv.h"
#include "scanoptions.h"
#include "scanrun.h"
#include "sweepsummary.h"

namespace {

constexpr const char* Name = "daisyworld-scan";

// A fault of one part; the message begins with the part's name.
class PartError : public std::runtime_error {
public:
    PartError(int status, const std::string& message)
        : std::runtime_error(message), status(status) {}
    int Status() const { return status; }

private:
    int status;
};

struct Shard {
    std::uint64_t first = 0;  // its block of the scan: [first, end)
    std::uint64_t end = 0;
    std::optional<std::uint64_t> firstKept;  // none: every combination left out
    std::optional<std::size_t> part;
};

// The blocks --shard K/N takes: the first (count mod N) hold one more.
std::vector<Shard> Shards(const ScanGrid& grid, std::uint64_t count, std::uint64_t n) {
    std::vector<Shard> shards(n);
    const std::uint64_t size = count / n;
    const std::uint64_t extra = count % n;
    for (std::uint64_t k = 0; k < n; ++k) {
        Shard& shard = shards[k];
        shard.first = k * size + std::min(k, extra);
        shard.end = shard.first + size + (k < extra ? 1 : 0);
        for (std::uint64_t i = shard.first; i < shard.end && !shard.firstKept; ++i)
            if (grid.At(i).Kept()) shard.firstKept = i;
    }
    return shards;
}

std::string InputsAt(const ScanGrid& grid, std::uint64_t index) {
    std::string inputs;
    AppendInputs(inputs, grid.At(index));
    return inputs;
}

// How the rows of a sweep in a summary begin: its parameters and branch,
// one row per branch.
std::vector<std::string> RowBeginnings(const ScanGrid& grid, std::uint64_t index) {
    const SweepParameters point = grid.At(index);
    std::string inputs;
    AppendInputs(inputs, point);
    std::vector<std::string> rows;
    for (const SweepSummary::Branch branch : Branches(point.heatThenCool))
        rows.push_back(inputs + ',' + BranchName(branch) + ',');
    return rows;
}

// The first columns of a row, as many as the inputs have.
std::string Leading(const std::string& row, std::size_t columns) {
    std::size_t at = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        at = row.find(',', at);
        if (at == std::string::npos) return row;
        if (c + 1 < columns) ++at;
    }
    return row.substr(0, at);
}

std::string Shown(const std::string& text) {
    constexpr std::size_t Longest = 120;
    return "'" + (text.size() > Longest ? text.substr(0, Longest) + "..." : text) + "'";
}

class Lines {
public:
    Lines(const std::string& path) : path(path), file(path, std::ios::binary) {
        if (!file) throw PartError(JoinNoInput, path + ": cannot be read: " + std::strerror(errno));
    }

    // The next line, without its line end; false at the end of the file.
    // A scan ends its lines with LF alone and never begins a file with a
    // byte-order mark: a part that has them went through another program.
    bool Next(std::string& line) {
        if (!std::getline(file, line)) {
            if (file.bad()) throw PartError(JoinNoInput, path + ": cannot be read");
            return false;
        }
        ++number;
        bytes += line.size();
        if (file.eof())
            throw PartError(JoinDataError, path + ": line " + std::to_string(number) +
                                               " has no line end: the part is truncated");
        ++bytes;
        if (number == 1 && line.starts_with("\xEF\xBB\xBF"))
            throw PartError(JoinDataError,
                            path +
                                ": begins with a byte-order mark, which a scan never writes: "
                                "the part was saved by another program");
        if (line.ends_with('\r'))
            throw PartError(JoinDataError, path + ": line " + std::to_string(number) +
                                               " ends in CR LF, where a scan writes LF alone: "
                                               "the part was saved by another program");
        return true;
    }
    std::uint64_t Number() const { return number; }
    std::uint64_t Bytes() const { return bytes; }

private:
    const std::string& path;
    std::ifstream file;
    std::uint64_t number = 0;
    std::uint64_t bytes = 0;
};

struct Part {
    std::string path;
    std::uint64_t bodyFrom = 0;  // the bytes of its rows, after the header
    std::uint64_t bodySize = 0;
};

class Join {
public:
    explicit Join(const ScanOptions& options) : grid(options.grid) {
        grid.Count(count);
        for (const std::string& path : options.joinParts) parts.push_back({path});
        shards = Shards(grid, count, parts.size());
        for (std::size_t k = 0; k < shards.size(); ++k)
            if (shards[k].firstKept) shardBeginning[InputsAt(grid, *shards[k].firstKept)] = k;
        const std::string inputs = InputsAt(grid, 0);
        inputColumns = std::size_t(std::count(inputs.begin(), inputs.end(), ',')) + 1;
        for (std::size_t start = 0; start < header.size() - 1;) {
            const std::size_t end = std::min(header.find(',', start), header.size() - 1);
            columns.push_back(header.substr(start, end - start));
            start = end + 1;
        }
    }

    // Every part's shard first, by its first row, so that a part missing or
    // repeated is told as such rather than as rows that do not match; and
    // before that, every part read, as one that cannot be would otherwise
    // be told as another that begins none of the shards its count makes.
    void Check() {
        for (const Part& part : parts) Lines{part.path};
        for (std::size_t p = 0; p < parts.size(); ++p) Identify(p);
        for (std::size_t k = 0; k < shards.size(); ++k)
            if (shards[k].part) CheckRows(k);
        for (std::size_t k = 0; k < shards.size(); ++k)
            if (shards[k].firstKept && !shards[k].part)
                throw PartError(JoinDataError, "no part is shard " + ShardName(k) +
                                                   ", whose first row begins " +
                                                   Shown(InputsAt(grid, *shards[k].firstKept)) +
                                                   ": a part is missing");
    }

    void Write(const std::string& path) {
        OutputWriter writer({path});
        writer.Open();
        writer.Write(0, header);
        std::vector<char> buffer(1 << 16);
        for (const Shard& shard : shards) {
            if (!shard.part) continue;
            const Part& part = parts[*shard.part];
            std::ifstream file(part.path, std::ios::binary);
            file.seekg(std::streamoff(part.bodyFrom));
            for (std::uint64_t left = part.bodySize; left > 0;) {
                const auto size = std::min<std::uint64_t>(left, buffer.size());
                if (!file.read(buffer.data(), std::streamsize(size)))
                    throw PartError(JoinDataError, part.path + ": changed while it was joined");
                writer.Write(0, std::string_view(buffer.data(), size));
                left -= size;
            }
        }
        writer.Commit();
    }

private:
    std::string ShardName(std::size_t k) const {
        return std::to_string(k + 1) + " of " + std::to_string(shards.size());
    }

    void Identify(std::size_t p) {
        Part& part = parts[p];
        Lines lines(part.path);
        std::string line;
        if (!lines.Next(line))
            throw PartError(JoinDataError, part.path + ": is empty, without even a header");
        CheckHeader(part, line);
        part.bodyFrom = lines.Bytes();
        if (!lines.Next(line)) return;  // a shard whose combinations are all left out

        const auto found = shardBeginning.find(Leading(line, inputColumns));
        if (found == shardBeginning.end())
            throw PartError(JoinDataError,
                            part.path + ": its first row, " + Shown(line) +
                                ", begins none of the " + std::to_string(shards.size()) +
                                " shards of this scan: a part is missing or one too many, or it "
                                "comes from a scan with other options");
        const std::size_t k = found->second;
        Shard& shard = shards[k];
        if (shard.part)
            throw PartError(JoinDataError, part.path + ": is shard " + ShardName(k) + ", as " +
                                               parts[*shard.part].path + " is: a part is repeated");
        shard.part = p;
    }

    // Each row of the part, in turn, must begin as the shard's next row
    // does: its sweeps' rows, a sweep's branches in order.
    void CheckRows(std::size_t k) {
        const Shard& shard = shards[k];
        Part& part = parts[*shard.part];
        Lines lines(part.path);
        std::string line;
        lines.Next(line);  // the header, as Identify read it
        std::uint64_t sweep = *shard.firstKept;
        std::vector<std::string> rows = RowBeginnings(grid, sweep);
        std::size_t row = 0;
        while (lines.Next(line)) {
            if (row == rows.size()) {
                const std::optional<std::uint64_t> next = NextKept(shard, sweep);
                if (!next)
                    throw PartError(JoinDataError, part.path + ": line " +
                                                       std::to_string(lines.Number()) +
                                                       " goes on past the last sweep of shard " +
                                                       ShardName(k) + ", " + Shown(rows.back()));
                sweep = *next;
                rows = RowBeginnings(grid, sweep);
                row = 0;
            }
            if (!line.starts_with(rows[row]))
                throw PartError(JoinDataError,
                                part.path + ": line " + std::to_string(lines.Number()) + ", " +
                                    Shown(line) + ", is not the row that shard " + ShardName(k) +
                                    " has there, " + Shown(rows[row]) +
                                    ": the part comes from a scan with other options");
            CheckMeasures(part, lines.Number(), line);
            ++row;
        }
        const std::optional<std::uint64_t> next = NextKept(shard, sweep);
        if (row < rows.size() || next)
            throw PartError(
                JoinDataError,
                part.path + ": ends after line " + std::to_string(lines.Number()) +
                    ", before the row " +
                    Shown(row < rows.size() ? rows[row] : RowBeginnings(grid, *next).front()) +
                    " of shard " + ShardName(k) + ": the part is truncated, or a part is missing");
        part.bodySize = lines.Bytes() - part.bodyFrom;
    }

    std::optional<std::uint64_t> NextKept(const Shard& shard, std::uint64_t sweep) const {
        for (std::uint64_t next = sweep + 1; next < shard.end; ++next)
            if (grid.At(next).Kept()) return next;
        return std::nullopt;
    }

    // After a row's inputs and branch, which match the shard's: a field for
    // every column of the header, each measure empty or a finite number.
    void CheckMeasures(const Part& part, std::uint64_t number, const std::string& line) const {
        const std::string at = part.path + ": line " + std::to_string(number) + ", " + Shown(line);
        std::vector<std::string_view> fields;
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            fields.push_back(std::string_view(line).substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (fields.size() != columns.size())
            throw PartError(JoinDataError, at + ", has " + std::to_string(fields.size()) +
                                               " fields where a summary has " +
                                               std::to_string(columns.size()) +
                                               ": the part was changed after the scan wrote it");
        for (std::size_t c = inputColumns + 1; c + 1 < fields.size(); ++c) {
            const std::string_view field = fields[c];
            double value = 0;
            const char* end = field.data() + field.size();
            const auto [ptr, ec] = platform::FromChars(field.data(), end, value);
            if (!field.empty() && (ec != std::errc() || ptr != end || !std::isfinite(value)))
                throw PartError(JoinDataError,
                                at + ", has " + columns[c] + " " + Shown(std::string(field)) +
                                    ", which is not a finite number: the part was changed "
                                    "after the scan wrote it");
        }
    }

    // Only a summary: in the curves a sweep stopped at its first point has
    // no row, so neither a part's shard nor a lost last sweep could be told
    // from its rows.
    void CheckHeader(const Part& part, const std::string& line) {
        if (line + '\n' != header)
            throw PartError(JoinDataError, part.path + ": its first line, " + Shown(line) +
                                               ", is not the header of a summary");
    }

    ScanGrid grid;
    std::uint64_t count = 0;
    std::vector<Part> parts;
    std::vector<Shard> shards;
    std::map<std::string, std::size_t> shardBeginning;  // by the inputs of its first sweep
    std::size_t inputColumns = 0;
    const std::string header = SummaryHeader(!grid.GetAlbedos().empty());
    std::vector<std::string> columns;  // the header's names
};

// A part named twice, or the output one of the parts, which the join would
// replace before it is read whole: mistakes in the command line.
std::string CheckPaths(const ScanOptions& options) {
    namespace fs = std::filesystem;
    const auto same = [](const std::string& a, const std::string& b) {
        std::error_code error;
        return a == b || fs::equivalent(a, b, error);
    };
    const std::vector<std::string>& parts = options.joinParts;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (options.joinPath != "-" && same(options.joinPath, parts[p]))
            return "--join: " + Shown(options.joinPath) + " is the part " + Shown(parts[p]) +
                   ": the join would replace a part it reads; write it to another file";
        for (std::size_t q = 0; q < p; ++q)
            if (same(parts[q], parts[p]))
                return parts[p] + ": is given twice" +
                       (parts[q] == parts[p] ? std::string() : ", as " + parts[q] + " too") +
                       ": each part is given once";
    }
    return {};
}

}  // namespace

int RunJoin(const ScanOptions& options, std::ostream& err) {
    if (const std::string problem = CheckPaths(options); !problem.empty()) {
        err << Name << ": " << problem << "\nTry '" << Name << " --help' for more information.\n";
        return ScanUsageError;
    }
    try {
        Join join(options);
        join.Check();
        join.Write(options.joinPath);
    } catch (const PartError& error) {
        err << Name << ": " << error.what() << '\n';
        return error.Status();
    } catch (const OutputWriter::Error& error) {
        err << Name << ": " << error.what() << '\n';
        if (error.Status() == 64) err << "Try '" << Name << " --help' for more information.\n";
        return error.Status();
    }
    return 0;
}
