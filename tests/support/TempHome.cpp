/*
 * Creates uniquely named folders under the system's temporary directory and deletes them with the
 * object that holds them.
 */
#include "tests/support/TempHome.h"

#include "platform/base/DeviceIdentifier.h"
#include "platform/base/Paths.h"

#include <cstdlib>
#include <stdexcept>

namespace velnor::test {

namespace fs = std::filesystem;

namespace {

fs::path makeTempDir(const std::string& prefix)
{
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

}

TempHome::TempHome()
    : m_path(makeTempDir("velnor-home"))
{
    platform::Paths::configure(m_path, std::nullopt);
    platform::DeviceIdentifier::reset();
}

TempHome::~TempHome()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

TempDir::TempDir(const std::string& prefix)
    : m_path(makeTempDir(prefix))
{
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

}
