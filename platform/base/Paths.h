#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Where the app keeps its sandbox and finds its read-only bundle.
// Sandbox: --home, else VELNOR_HOME, else $XDG_DATA_HOME/velnor, else ~/.local/share/velnor.
// Bundle: --bundle, else VELNOR_BUNDLE, else share/velnor/bundle beside the executable's folder.
class Paths {
public:
    static void configure(std::optional<std::filesystem::path> home, std::optional<std::filesystem::path> bundle = std::nullopt);

    static std::filesystem::path home();
    static std::filesystem::path documents();
    static std::filesystem::path library();
    static std::filesystem::path preferences();
    static std::filesystem::path keychainDirectory();
    static std::filesystem::path photos();
    // The mail the app sent (the mail composer's default outbox).
    static std::filesystem::path outbox();
    static std::filesystem::path bundle();
    // A resource of the bundle by file name ("Title_block.png", "Velnor.sqlite").
    static std::filesystem::path bundleResource(const std::string& name);

    // Creates the sandbox folders, readable by their owner only (0700); the sandbox folder, its
    // folders and everything in Library made earlier with wider modes are narrowed to their
    // owner (links are not followed). On failure returns false and says why in `error`.
    static bool ensureSandbox(std::string* error = nullptr);
    // Creates `dir` and any missing parent folders with mode 0700; folders that exist are left
    // as they are. False when it is not a folder afterwards.
    static bool createPrivateDirectories(const std::filesystem::path& dir, std::error_code& ec);

    static std::filesystem::path executableDirectory();
};

}
