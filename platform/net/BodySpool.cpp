/*
 * Keeps an answer body in a nameless temporary file and streams it back. create() opens the
 * descriptor that the object then owns. append() first has leavesRoomFor() judge the whole chunk,
 * then writes at offset m_size, which is both the body's length and the next write position;
 * read() runs its own offset up to that same count, so neither depends on the descriptor's file
 * position.
 */
#include "platform/net/BodySpool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// O_TMPFILE where the file system has it; else a named file, unlinked at once.
int openUnnamed(const std::filesystem::path& folder)
{
    int fd = -1;
#ifdef O_TMPFILE
    // A file system can lack support even where the flag is compiled in, so a failure here falls
    // through to the named file.
    fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    std::string name = (folder / ".answer-XXXXXX").string();
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::unlink(name.c_str());
        ::fchmod(fd, 0600);
    }
    return fd;
}

}

std::shared_ptr<BodySpool> BodySpool::create(const std::filesystem::path& folder, std::string* error, std::uint64_t keepFreeBytes)
{
    const int fd = openUnnamed(folder);
    if (fd < 0) {
        if (error)
            *error = "no answer file in " + folder.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::shared_ptr<BodySpool>(new BodySpool(fd, keepFreeBytes));
}

BodySpool::~BodySpool()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool BodySpool::leavesRoomFor(std::size_t bytes)
{
    if (m_keepFree == 0)
        return true;
    struct statvfs disk {};
    if (::fstatvfs(m_fd, &disk) != 0) {
        m_problem = std::string("the free space of the answer's file system is unknown: ") + std::strerror(errno);
        return false;
    }
    // What an unprivileged writer may still use, not the blocks kept for the system.
    const std::uint64_t available = std::uint64_t(disk.f_bavail) * disk.f_frsize;
    // The first test keeps the unsigned subtraction from wrapping. With 100 bytes to keep and 130
    // available, a chunk of 30 passes and one of 31 is refused.
    if (available >= m_keepFree && available - m_keepFree >= bytes)
        return true;
    m_problem = "the answer would leave less than " + std::to_string(m_keepFree >> 20) + " MB free on the device (" + std::to_string(m_size)
        + " bytes kept)";
    return false;
}

bool BodySpool::append(std::string_view chunk)
{
    if (!leavesRoomFor(chunk.size()))
        return false;
    while (!chunk.empty()) {
        const ssize_t n = ::pwrite(m_fd, chunk.data(), chunk.size(), static_cast<off_t>(m_size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_problem = std::string("the answer could not be written: ") + (n < 0 ? std::strerror(errno) : "nothing written");
            return false;
        }
        // A write may be short: if 4 of 10 bytes went out, the next round writes the other 6 at
        // the new m_size. Bytes written before a failure stay counted.
        m_size += static_cast<std::uint64_t>(n);
        chunk.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool BodySpool::read(const std::function<bool(std::string_view piece)>& reader, std::size_t pieceBytes) const
{
    // A piece of zero bytes would make pread return 0, which the loop takes for a failure.
    std::vector<char> piece(pieceBytes > 0 ? pieceBytes : 1);
    std::uint64_t at = 0;
    while (at < m_size) {
        const ssize_t n = ::pread(m_fd, piece.data(), piece.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<std::uint64_t>(n);
        if (!reader(std::string_view(piece.data(), static_cast<std::size_t>(n))))
            return true;
    }
    return true;
}

}
