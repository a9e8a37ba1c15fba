#pragma once

#include <cstddef>
#include <string>

#include "scratchfolder.h"

// A folder where writes fail once a few kilobytes are used, for tests of a
// full disk: a small tmpfs when the process may mount one (root), or else a
// limit on the size of each file that a child process puts on itself.
class SmallFileSystem {
public:
    SmallFileSystem();
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Where the test's files go; empty at first.
    const std::string& Folder() const { return folder; }
    bool Mounted() const { return mounted; }
    // Empty when the disk can be made full, else why not.
    std::string Unavailable() const;
    // From now on writes beyond about `room` bytes fail: the tmpfs is filled
    // up to that, or each file a child writes is limited to it.
    void LeaveRoom(std::size_t room);
    // For the child, before it writes (between fork and exec); nothing
    // before LeaveRoom.
    void LimitThisProcess() const;

private:
    ScratchFolder scratch;
    std::string mountPoint;
    std::string folder;
    bool mounted = false;
    std::size_t room = 0;
};
