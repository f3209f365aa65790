#include "tests/support/SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velnor::test {

SmallDisk::SmallDisk(const std::filesystem::path& folder, std::uint64_t bytes)
    : m_folder(folder)
{
    std::filesystem::create_directories(folder);
    if (::unshare(CLONE_NEWNS) != 0) {
        m_why = std::string("no mount namespace: ") + std::strerror(errno);
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        m_why = std::string("cannot mount a small file system: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::freeBytes() const
{
    struct statvfs disk {};
    if (::statvfs(m_folder.c_str(), &disk) != 0)
        return 0;
    return std::uint64_t(disk.f_bavail) * disk.f_frsize;
}

void SmallDisk::fill() const
{
    const int fd = ::open((m_folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

}
