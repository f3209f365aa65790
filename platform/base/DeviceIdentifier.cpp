/*
 * Hands out an identifier from the cache, else from its file, else newly made and written to that
 * file. One mutex covers the whole path, so threads asking at once get the same value.
 */
#include "platform/base/DeviceIdentifier.h"

#include "common/Hex.h"
#include "platform/base/Paths.h"

#include <cctype>
#include <fstream>
#include <mutex>
#include <random>

namespace hex = velnor::common::hex;

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_cached;

std::string randomIdentifier()
{
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // Gives groups of 8, 4, 4, 4 and 12 digits.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        id += hex::digit(rd() & 15, hex::Case::Upper);
    }
    return id;
}

bool wellFormed(const std::string& id)
{
    if (id.size() < 8)
        return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '-')
            return false;
    return true;
}

}

std::string DeviceIdentifier::get()
{
    std::lock_guard lock(g_mutex);
    if (!g_cached.empty())
        return g_cached;
    auto file = Paths::library() / "DeviceIdentifier";
    std::string id;
    if (std::ifstream in(file); in)
        std::getline(in, id);
    // A file that is absent or empty leaves id empty, which fails this test as well.
    if (!wellFormed(id)) {
        id = randomIdentifier();
        std::error_code ec;
        Paths::createPrivateDirectories(file.parent_path(), ec);
        auto tmp = file;
        tmp += ".tmp";
        // Closing flushes the text before the rename puts the complete file in place.
        if (std::ofstream out(tmp, std::ios::trunc); out && (out << id << '\n'))
            out.close(), std::filesystem::rename(tmp, file, ec);
    }
    g_cached = id;
    return id;
}

void DeviceIdentifier::reset()
{
    std::lock_guard lock(g_mutex);
    // Leaves the file alone; the next get() looks under the library folder of that moment.
    g_cached.clear();
}

}
