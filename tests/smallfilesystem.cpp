#include "smallfilesystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace {

constexpr std::size_t page = 4096;

}  // namespace

SmallFileSystem::SmallFileSystem() : mountPoint(scratch / "disk") {
    mkdir(mountPoint.c_str(), 0755);
    mounted = geteuid() == 0 &&
              mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID, "size=256k,mode=0755") == 0;
    folder = mountPoint + "/files";
    mkdir(folder.c_str(), 0755);
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted) umount2(mountPoint.c_str(), MNT_DETACH);
}

std::string SmallFileSystem::Unavailable() const {
    rlimit limit;
    if (mounted || getrlimit(RLIMIT_FSIZE, &limit) == 0) return {};
    return "cannot mount a tmpfs here (not root) nor limit the size of a file";
}

void SmallFileSystem::LeaveRoom(std::size_t bytes) {
    room = bytes;
    if (!mounted) return;
    const std::string filler = mountPoint + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), filler);
    const std::string block(page, 'f');
    off_t size = 0;
    for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;) size += n;
    // tmpfs counts whole pages: give back the room, rounded up to pages.
    const auto back = off_t((bytes + page - 1) / page * page);
    const bool kept = ftruncate(fd, size > back ? size - back : 0) == 0;
    close(fd);
    if (!kept) throw std::system_error(errno, std::generic_category(), filler);
}

void SmallFileSystem::LimitThisProcess() const {
    if (mounted || room == 0) return;
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(room);
    setrlimit(RLIMIT_FSIZE, &limit);
}
