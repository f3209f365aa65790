#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// An answer body kept on disk rather than in memory, for answers with no size limit: an
// unnamed file (mode 0600, no name in the folder, gone when the spool goes, even after a
// crash) that takes the body in chunks as it arrives and gives it back in chunks.
// One thread appends; reading starts once the appending has ended.
//
// However long the body, the spool leaves `keepFreeBytes` free on its file system: a chunk that
// would leave less is refused, so an endless answer cannot fill the device.
class BodySpool {
public:
    // None when no file can be made in `folder`; `error` says why.
    static std::shared_ptr<BodySpool> create(const std::filesystem::path& folder, std::string* error = nullptr, std::uint64_t keepFreeBytes = 0);

    ~BodySpool();
    BodySpool(const BodySpool&) = delete;
    BodySpool& operator=(const BodySpool&) = delete;

    // False when the chunk could not be written whole (a full disk, for one) or would leave
    // less than the free space to keep; problem() then says which.
    bool append(std::string_view chunk);
    std::uint64_t size() const { return m_size; }
    const std::string& problem() const { return m_problem; }

    // Hands the body to `reader` in pieces of at most `pieceBytes`, from the start, until it
    // ends or the reader returns false. False when the file could not be read back.
    bool read(const std::function<bool(std::string_view piece)>& reader, std::size_t pieceBytes = std::size_t(64) << 10) const;

private:
    BodySpool(int fd, std::uint64_t keepFreeBytes) : m_fd(fd), m_keepFree(keepFreeBytes) { }
    bool leavesRoomFor(std::size_t bytes);

    int m_fd = -1;
    std::uint64_t m_keepFree = 0;
    std::uint64_t m_size = 0;
    std::string m_problem;
};

}
