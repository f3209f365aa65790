#include "app/model/server/BabyPhotoFile.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}

fs::path BabyPhotoFile::path()
{
    return platform::Paths::documents() / "babyPic.jpg";
}

bool BabyPhotoFile::replace(const std::vector<std::uint8_t>& bytes)
{
    const fs::path target = path();
    std::error_code ec;
    platform::Paths::createPrivateDirectories(target.parent_path(), ec);
    // Unique per process and thread, so two writers never share a temporary file.
    const fs::path partial = target.string() + ".saving-" + std::to_string(getpid()) + "-" + std::to_string(gettid());
    int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        platform::Log::error("the baby photo could not be written: " + std::string(std::strerror(errno)));
        return false;
    }
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    std::error_code renamed;
    if (written)
        fs::rename(partial, target, renamed);
    if (!written || renamed) {
        fs::remove(partial, ec);
        platform::Log::error("the baby photo could not be replaced; the old one is kept");
        return false;
    }
    return true;
}
