// The `velnor` executable: reads its flags and settings, sets up the sandbox and the log,
// computes the registration level (which creates the database on first use) and, headless,
// reports the sandbox and the level.
#include "app/model/core/AppVersion.h"
#include "app/model/core/CommandLine.h"
#include "app/model/core/Database.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Settings.h"
#include "app/screens/shell/VelnorBabyLiteAppDelegate.h"
#include "app/model/records/RecordExchangeCommand.h"
#include "app/model/report/ReportCommand.h"
#include "app/model/server/Quovis.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/host/HostLauncher.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PushClient.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

int failure(const std::string& line)
{
    std::fprintf(stderr, "velnor: %s\n", line.c_str());
    return 1;
}

// The sandbox folders and the log file; false with the reason when the sandbox cannot be written.
bool prepareSandbox(std::string& error)
{
    if (!platform::Paths::ensureSandbox(&error))
        return false;
    fs::path logs = platform::Paths::library() / "Logs";
    std::error_code ec;
    platform::Paths::createPrivateDirectories(logs, ec);
    if (ec) {
        error = "the sandbox folder " + logs.string() + " cannot be written: " + ec.message();
        return false;
    }
    platform::Log::setFile(logs / "velnor.log");
    return true;
}

// The bundle must be there, and the seed database too while the sandbox has no database yet.
bool checkBundle(std::string& error)
{
    std::error_code ec;
    fs::path bundle = platform::Paths::bundle();
    if (!fs::is_directory(bundle, ec)) {
        error = "the bundle is missing: looked at " + bundle.string() + " (use --bundle DIR)";
        return false;
    }
    if (!fs::exists(Database::path(), ec) && !fs::is_regular_file(Database::seedPath(), ec)) {
        error = "the seed database is missing: looked at " + Database::seedPath().string();
        return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    // Everything the app writes in its sandbox (database, log, cache files, photos) is the
    // user's own: no group or other access for any file or folder it creates.
    ::umask(077);
    // `velnor push [--home DIR] 'JSON'` hands a push message to the app running on that sandbox.
    if (argc > 1 && std::string(argv[1]) == "push")
        return platform::PushClient::runCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // `velnor export`, `velnor import` and `velnor report` work on the sandbox's files and start no app.
    const bool exchange = !arguments.empty() && (arguments[0] == "export" || arguments[0] == "import" || arguments[0] == "report");
    // The host's flags (--headless, --script, --control, --now) go to the host.
    platform::host::HostOptions hostOptions;
    std::string hostError;
    if (!exchange && !platform::host::HostOptions::take(arguments, hostOptions, hostError)) {
        std::fprintf(stderr, "velnor: %s\n", hostError.c_str());
        return 2;
    }
    CommandLine commandLine;
    if (!commandLine.parse(arguments)) {
        std::fprintf(stderr, "velnor: %s\n", commandLine.error().c_str());
        return 2;
    }
    if (commandLine.help()) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    platform::Paths::configure(commandLine.home(), commandLine.bundle());
    platform::Log::setVerbose(commandLine.verbose());
    if (commandLine.command() == CommandLine::Command::Report)
        return ReportCommand::run(commandLine, std::cout, std::cerr);
    if (commandLine.command() != CommandLine::Command::Run)
        return RecordExchangeCommand::run(commandLine, std::cout, std::cerr);
    Settings& settings = Settings::shared();
    settings.load(commandLine.settingOverrides());
    platform::HttpClient::setTimeout(settings.httpTimeout());

    if (commandLine.version()) {
        std::printf("velnor %s\ncredential store: %s\n", velnor::appVersion(), platform::Keychain::backendDescription().c_str());
        return 0;
    }

    std::string error;
    if (!prepareSandbox(error) || !checkBundle(error))
        return failure(error);
    platform::Log::info(std::string("velnor ") + velnor::appVersion() + " in " + platform::Paths::home().string());
    platform::Log::info("credential store: " + platform::Keychain::backendDescription());

    int level = Quovis::UserType();
    AppStatus::singtonAppStatus()->setInt_BodyStatus(level);
    Database::checkpoint();
    if (!std::filesystem::exists(Database::path()))
        return failure("the database could not be created at " + Database::path().string());

    bool automation = hostOptions.script || hostOptions.control;
    if (hostOptions.mode == platform::host::HostOptions::Mode::Headless && !automation) {
        std::printf("sandbox: %s\nlevel: %d\n", platform::Paths::home().string().c_str(), level);
        return 0;
    }
    return platform::host::runHost(hostOptions, VelnorBabyLiteAppDelegate::create());
}
