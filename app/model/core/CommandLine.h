#pragma once

#include "app/model/core/DateFields.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The flags of the `velnor` executable. Flags that take a value accept "--flag VALUE" and
// "--flag=VALUE". Settings flags become overrides for Settings::load().
//
// A first argument "export", "import" or "report" names a command instead of running the app:
// `velnor export [--home DIR] --out FILE.zip|DIR`, `velnor import [--home DIR] FILE|DIR` and
// `velnor report [--home DIR] --out FILE.pdf|FILE.png [--days N] [--now YYYY-MM-DDTHH:MM]`.
class CommandLine {
public:
    enum class Command {
        Run,
        Export,
        Import,
        Report,
    };

    // False on an unknown flag or a missing value; error() says which.
    bool parse(int argc, const char* const* argv);
    bool parse(const std::vector<std::string>& arguments);

    const std::string& error() const { return m_error; }
    static std::string usage();

    std::optional<std::filesystem::path> home() const { return m_home; }
    std::optional<std::filesystem::path> bundle() const { return m_bundle; }
    bool headless() const { return m_headless; }
    bool version() const { return m_version; }
    bool help() const { return m_help; }
    bool verbose() const { return m_verbose; }
    // Setting name to value (see Settings).
    const std::map<std::string, std::string>& settingOverrides() const { return m_settings; }

    Command command() const { return m_command; }
    // Where an export goes (a .zip file or a folder) and what an import reads.
    const std::filesystem::path& exportTarget() const { return m_exportTarget; }
    const std::filesystem::path& importSource() const { return m_importSource; }
    // Where a report goes, the days of its pattern, and the moment it is made for (--now).
    const std::filesystem::path& reportTarget() const { return m_reportTarget; }
    int reportDays() const { return m_reportDays; }
    std::optional<DateFields> reportNow() const { return m_reportNow; }

private:
    bool takeCommandArgument(const std::string& argument);
    bool checkCommand();
    bool takeReportFlag(const std::string& flag, const std::string& value);

    Command m_command = Command::Run;
    std::filesystem::path m_exportTarget;
    std::filesystem::path m_importSource;
    std::filesystem::path m_reportTarget;
    int m_reportDays = 14;
    std::optional<DateFields> m_reportNow;
    std::optional<std::filesystem::path> m_home;
    std::optional<std::filesystem::path> m_bundle;
    bool m_headless = false;
    bool m_version = false;
    bool m_help = false;
    bool m_verbose = false;
    std::map<std::string, std::string> m_settings;
    std::string m_error;
};
