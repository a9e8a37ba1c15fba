#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// A one-line progress bar on standard error: sweeps done of the total,
// sweeps per second and time left. It appears only once a scan has run for
// about a second, and is redrawn a few times a second at most.
class ScanProgress {
public:
    // When not enabled, nothing is ever drawn.
    ScanProgress(std::ostream& err, std::uint64_t total, bool enabled);

    void Update(std::uint64_t done);
    // Clears the line, if anything was drawn.
    void Finish();
    // A run that stops on an exception leaves no half-drawn line before its
    // message.
    ~ScanProgress() { Finish(); }
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;

private:
    using Clock = std::chrono::steady_clock;

    std::ostream& Err;
    const std::uint64_t Total;
    const bool Enabled;
    const Clock::time_point Start;
    Clock::time_point LastDrawn;
    bool Drawn = false;
};

// Whether a progress bar on errFd keeps out of the outputs' way: errFd is a
// terminal and no output goes to that terminal, neither "-" (written to
// outFd) nor a path naming it or the controlling terminal.
bool ProgressFits(int errFd, int outFd, const std::vector<std::string>& outputs);
