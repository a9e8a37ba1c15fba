#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

// One output of the scan, written as its rows come. A file is written whole
// or not at all: the rows go to a temporary file beside it, which Commit
// renames into place once every output is finished, and which is removed if
// that never happens. "-" is standard output, and like a device or a pipe
// it is written as the rows come.
class ScanOutput {
public:
    ScanOutput(std::string path, std::ostream& standardOutput);
    ~ScanOutput();
    ScanOutput(const ScanOutput&) = delete;
    ScanOutput& operator=(const ScanOutput&) = delete;

    // Each returns false on failure, which Error() then describes.
    bool Open();
    bool Write(std::string_view bytes);
    // Everything written, on disk, but not yet in place.
    bool Finish();
    bool Commit();

    const std::string& Error() const { return Problem; }

private:
    bool Flush();
    bool Fail(const std::string& what);

    std::string Path;
    std::ostream& StandardOutput;
    std::string Destination;  // the file a symbolic link points to
    std::string TempPath;
    bool Direct = false;
    int Descriptor = -1;
    std::string Buffer;
    bool Committed = false;
    std::string Problem;
};
