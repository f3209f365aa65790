#include "platform/base/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
std::optional<fs::path> g_home;
std::optional<fs::path> g_bundle;

fs::path defaultHome()
{
    // An empty variable counts as unset here and below.
    if (const char* v = std::getenv("VELNOR_HOME"); v && *v)
        return v;
    if (const char* v = std::getenv("XDG_DATA_HOME"); v && *v)
        return fs::path(v) / "velnor";
    const char* h = std::getenv("HOME");
    return fs::path(h && *h ? h : "/tmp") / ".local" / "share" / "velnor";
}

// Runs with g_mutex held, so it must not call home() or bundle(), which would lock it again. An
// executable in /opt/x/bin looks for /opt/x/share/velnor/bundle first.
fs::path defaultBundle()
{
    if (const char* v = std::getenv("VELNOR_BUNDLE"); v && *v)
        return v;
    fs::path exe = Paths::executableDirectory();
    fs::path installed = exe.parent_path() / "share" / "velnor" / "bundle";
    if (fs::exists(installed))
        return installed;
    return exe / "bundle";
}

}

void Paths::configure(std::optional<fs::path> home, std::optional<fs::path> bundle)
{
    std::lock_guard lock(g_mutex);
    // An empty optional drops the cached path, and the next use works out the default again.
    g_home = std::move(home);
    g_bundle = std::move(bundle);
}

fs::path Paths::home()
{
    std::lock_guard lock(g_mutex);
    if (!g_home)
        g_home = defaultHome();
    return *g_home;
}

fs::path Paths::documents() { return home() / "Documents"; }
fs::path Paths::library() { return home() / "Library"; }
fs::path Paths::preferences() { return library() / "Preferences"; }
fs::path Paths::keychainDirectory() { return library() / "Keychain"; }
fs::path Paths::photos() { return home() / "Photos"; }
fs::path Paths::outbox() { return home() / "Outbox"; }

fs::path Paths::bundle()
{
    std::lock_guard lock(g_mutex);
    if (!g_bundle)
        g_bundle = defaultBundle();
    return *g_bundle;
}

fs::path Paths::bundleResource(const std::string& name)
{
    return bundle() / name;
}

bool Paths::createPrivateDirectories(const fs::path& dir, std::error_code& ec)
{
    ec.clear();
    if (fs::is_directory(dir, ec))
        return true;
    // Parents come first. The recursion ends at a folder that exists, at the root, whose parent is
    // itself, or at a relative name without a parent.
    if (dir.has_parent_path() && dir.parent_path() != dir && !createPrivateDirectories(dir.parent_path(), ec))
        return false;
    // The mode is given at creation, so the folder is never open to others, even briefly. EEXIST
    // is accepted since another process may have made it meanwhile; the last check tells whether
    // it is a folder.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    ec.clear();
    return fs::is_directory(dir, ec);
}

namespace {

// Takes away every right of others on a folder or file of the sandbox. Links are left as they
// are: what they point to is not the sandbox's to change.
void keepToOwner(const fs::path& path, std::error_code& ec)
{
    const auto status = fs::symlink_status(path, ec);
    if (ec || fs::is_symlink(status))
        return;
    if ((status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
        fs::permissions(path, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, ec);
}

// Library holds the credential store, the settings (maybe the Weibo secret) and the log:
// whatever an earlier version left open to others in it is narrowed.
void keepLibraryToOwner(const fs::path& library)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(library, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code ignored;
        keepToOwner(it->path(), ignored);
    }
}

}

bool Paths::ensureSandbox(std::string* error)
{
    const fs::path logs = library() / "Logs";
    for (const fs::path& dir : { documents(), library(), preferences(), logs, photos(), outbox() }) {
        std::error_code ec;
        createPrivateDirectories(dir, ec);
        // The sandbox holds the profile, phone numbers and the log: its own folders are the
        // owner's alone, also when an earlier version made them open to all.
        if (!ec)
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec || access(dir.c_str(), W_OK) != 0) {
            if (error)
                *error = "the sandbox folder " + dir.string() + " cannot be written" + (ec ? ": " + ec.message() : std::string());
            return false;
        }
    }
    // The sandbox folder itself: were it open, others could list it and reach any file in it
    // that is open to them. Not a folder of someone else's nor one shared on purpose (sticky,
    // as /tmp is), which a --home pointing there must not take away from its other users.
    struct stat st {};
    if (::lstat(home().c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & S_ISVTX) == 0) {
        std::error_code ignored;
        keepToOwner(home(), ignored);
    }
    keepLibraryToOwner(library());
    return true;
}

fs::path Paths::executableDirectory()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the working directory is used instead.
    return ec ? fs::current_path() : exe.parent_path();
}

}
