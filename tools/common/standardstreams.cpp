#include "standardstreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void OpenClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int filler = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (filler > fd) {
            dup2(filler, fd);
            close(filler);
        }
    }
}
