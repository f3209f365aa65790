#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace velnor::test {

// A folder on a small file system of its own (tmpfs), in a mount namespace of this test
// process alone, so the mount goes with the process. Needs the right to mount; mounted()
// says whether it could be made and why() why not (the test then skips). The mount is taken
// away lazily (the app may still hold files on it) before the folder is removed, which could
// not remove a folder with a file system on it.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& folder, std::uint64_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

    // What a writer may still use there, in bytes.
    std::uint64_t freeBytes() const;
    // Fills the file system until no byte is left, with the file "filler".
    void fill() const;

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
    std::string m_why;
};

}
