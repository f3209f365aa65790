#pragma once

#include <filesystem>
#include <string>

namespace velnor::test {

// A fresh sandbox folder for one test, configured as the app's home and removed afterwards.
// The bundle stays the one the build made (VELNOR_BUNDLE).
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path documents() const { return m_path / "Documents"; }

private:
    std::filesystem::path m_path;
};

// A fresh empty folder, removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "velnor-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}
