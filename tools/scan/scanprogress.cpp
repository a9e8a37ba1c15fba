#include "scanprogress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

constexpr auto FirstDelay = std::chrono::seconds(1);
constexpr auto Interval = std::chrono::milliseconds(200);
constexpr int BarWidth = 24;

std::string Duration(double seconds) {
    const long long s = std::llround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// Two terminals are one when they are the same device, whatever node or
// descriptor reaches them.
bool SameDevice(const struct stat& a, const struct stat& b) {
    return S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev;
}

}  // namespace

ScanProgress::ScanProgress(std::ostream& err, std::uint64_t total, bool enabled)
    : Err(err), Total(total), Enabled(enabled && total > 0), Start(Clock::now()) {}

void ScanProgress::Update(std::uint64_t done) {
    if (!Enabled) return;
    const Clock::time_point now = Clock::now();
    if (now - Start < FirstDelay || (Drawn && now - LastDrawn < Interval)) return;
    LastDrawn = now;
    Drawn = true;

    const double elapsed = std::chrono::duration<double>(now - Start).count();
    const double rate = double(done) / elapsed;
    const double part = double(done) / double(Total);
    const int filled = static_cast<int>(part * BarWidth);
    const std::string left =
        rate > 0 ? Duration(double(Total - done) / rate) + " left" : std::string("-:--:-- left");
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.0f", rate);
    Err << '\r' << done << '/' << Total << " sweeps  " << rateText << " sweeps/s  " << left << "  ["
        << std::string(std::size_t(filled), '=') << std::string(std::size_t(BarWidth - filled), ' ')
        << "] " << static_cast<int>(part * 100) << "%\x1b[K" << std::flush;
}

void ScanProgress::Finish() {
    if (Drawn) Err << "\r\x1b[K" << std::flush;
    Drawn = false;
}

bool ProgressFits(int errFd, int outFd, const std::vector<std::string>& outputs) {
    struct stat terminal {};
    if (::isatty(errFd) != 1 || ::fstat(errFd, &terminal) != 0) return false;
    struct stat controlling {};
    const bool hasControlling = ::stat("/dev/tty", &controlling) == 0;
    for (const std::string& path : outputs) {
        struct stat target {};
        if (path == "-") {
            if (::fstat(outFd, &target) == 0 && SameDevice(target, terminal)) return false;
        } else if (::stat(path.c_str(), &target) == 0) {
            if (SameDevice(target, terminal)) return false;
            if (hasControlling && SameDevice(target, controlling)) return false;
        }
    }
    return true;
}
