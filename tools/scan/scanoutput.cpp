#include "scanoutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

namespace {

constexpr std::size_t BufferSize = 1 << 16;

bool IsStandardOutput(const std::string& path) {
    return path == "-";
}

}  // namespace

ScanOutput::ScanOutput(std::string path, std::ostream& standardOutput)
    : Path(std::move(path)), StandardOutput(standardOutput) {}

ScanOutput::~ScanOutput() {
    if (Descriptor >= 0) ::close(Descriptor);
    if (!TempPath.empty() && !Committed) ::unlink(TempPath.c_str());
}

bool ScanOutput::Fail(const std::string& what) {
    if (IsStandardOutput(Path))
        Problem = "cannot write to standard output";
    else
        Problem = "cannot write '" + Path + "': " + what;
    return false;
}

bool ScanOutput::Open() {
    if (IsStandardOutput(Path)) return true;
    Buffer.reserve(BufferSize);
    // A device or a pipe (/dev/null, a FIFO) cannot be replaced by a file;
    // it is written as the rows come.
    struct stat info {};
    if (::stat(Path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        Direct = true;
        Descriptor = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
        return Descriptor >= 0 || Fail(std::strerror(errno));
    }
    // Through a symbolic link, the file it points to is replaced, not the link.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(Path, error);
    Destination = error ? Path : target.string();

    std::vector<char> name(Destination.begin(), Destination.end());
    for (char c : std::string_view(".XXXXXX")) name.push_back(c);
    name.push_back('\0');
    Descriptor = ::mkstemp(name.data());
    if (Descriptor < 0) return Fail(std::strerror(errno));
    TempPath = name.data();
    // mkstemp makes the file private; the finished file gets the permissions
    // a newly created one would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(Descriptor, 0666 & ~mask) != 0) return Fail(std::strerror(errno));
    return true;
}

bool ScanOutput::Write(std::string_view bytes) {
    if (IsStandardOutput(Path)) {
        StandardOutput.write(bytes.data(), std::streamsize(bytes.size()));
        return StandardOutput ? true : Fail({});
    }
    Buffer.append(bytes);
    return Buffer.size() < BufferSize || Flush();
}

bool ScanOutput::Flush() {
    std::string_view rest = Buffer;
    while (!rest.empty()) {
        const ssize_t written = ::write(Descriptor, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail(std::strerror(errno));
        }
        rest.remove_prefix(std::size_t(written));
    }
    Buffer.clear();
    return true;
}

bool ScanOutput::Finish() {
    if (IsStandardOutput(Path)) {
        StandardOutput.flush();
        return StandardOutput ? true : Fail({});
    }
    if (!Flush()) return false;
    if (!Direct && ::fsync(Descriptor) != 0) return Fail(std::strerror(errno));
    const int descriptor = Descriptor;
    Descriptor = -1;
    if (::close(descriptor) != 0) return Fail(std::strerror(errno));
    return true;
}

bool ScanOutput::Commit() {
    if (IsStandardOutput(Path) || Direct) return true;
    if (::rename(TempPath.c_str(), Destination.c_str()) != 0) return Fail(std::strerror(errno));
    Committed = true;
    return true;
}
