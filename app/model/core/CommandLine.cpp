/*
 * Turns the program's arguments into the fields of CommandLine and supplies the help text. One
 * parse() drops the program name and passes the rest to the other, which takes a leading command
 * word, walks the flags, and leaves positional words to takeCommandArgument() and the report's own
 * flags to takeReportFlag(). checkCommand() runs last, once everything is known. The first problem
 * stops the walk with false and a text in m_error; values stored before it remain, so the fields
 * count only after a true result.
 */
#include "app/model/core/CommandLine.h"

#include "app/model/core/Settings.h"

#include <charconv>
#include <cstring>

namespace {

// Pairs a command-line flag with the key its value is stored under in m_settings.
struct SettingFlag {
    const char* flag;
    const char* setting;
};

// parse() looks up here the flags it has no branch for, so a further setting needs just a row here
// and its line in usage().
constexpr SettingFlag settingFlags[] = {
    { "--account-server", Settings::AccountServerBase },
    { "--data-server", Settings::DataServerBase },
    { "--weibo-api", Settings::WeiboApiHost },
    { "--weibo-key", Settings::WeiboConsumerKey },
    { "--weibo-secret", Settings::WeiboConsumerSecret },
    { "--store-link", Settings::StorePageLink },
    { "--http-timeout", Settings::HttpTimeout },
    { "--sync-interval", Settings::SyncInterval },
};

}

bool CommandLine::parse(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return parse(arguments);
}

bool CommandLine::parse(const std::vector<std::string>& arguments)
{
    m_error.clear();
    std::size_t first = 0;
    // A command word counts only as the very first argument; further on, "export" is handled like
    // any other argument.
    if (!arguments.empty() && (arguments[0] == "export" || arguments[0] == "import" || arguments[0] == "report")) {
        m_command = arguments[0] == "export" ? Command::Export : arguments[0] == "import" ? Command::Import : Command::Report;
        first = 1;
    }
    for (std::size_t i = first; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        std::optional<std::string> inlineValue;
        // Splits at the first "=" and only after a leading "--": "--weibo-key=a=b" becomes the
        // flag "--weibo-key" with the value "a=b", while a file named "a=b.zip" stays whole.
        if (auto equals = flag.find('='); flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = flag.substr(equals + 1);
            flag.erase(equals);
        }
        // Gives the text after "=", or else takes the next argument and moves i past it, so the
        // loop does not read it again as a flag. Call it at most once for a flag. The next
        // argument is taken as it stands, even when it begins with "--".
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < arguments.size())
                return arguments[++i];
            m_error = flag + " needs a value";
            return std::nullopt;
        };
        // Refuses a switch written with "=", such as "--verbose=1", instead of silently ignoring
        // the value.
        auto noValue = [&] {
            if (inlineValue)
                m_error = flag + " takes no value";
            return !inlineValue;
        };

        // Under a command, a word without "--" is positional. Without a command it falls through
        // to the flag lookup and ends as an unknown flag.
        if (m_command != Command::Run && flag.rfind("--", 0) != 0) {
            if (!takeCommandArgument(flag))
                return false;
        } else if (m_command == Command::Export && flag == "--out") {
            auto v = value();
            if (!v)
                return false;
            // "--out=" does count as having a value, an empty one, so value() lets it through and
            // it is refused here.
            if (v->empty()) {
                m_error = "--out needs a .zip file or a folder";
                return false;
            }
            m_exportTarget = *v;
        } else if (m_command == Command::Report && (flag == "--out" || flag == "--days" || flag == "--now")) {
            // These three belong to the report command; under another command "--days" reaches the
            // lookup below and is unknown. takeReportFlag() sets the error itself.
            auto v = value();
            if (!v || !takeReportFlag(flag, *v))
                return false;
        } else if (flag == "--headless") {
            if (!noValue())
                return false;
            m_headless = true;
        } else if (flag == "--version") {
            if (!noValue())
                return false;
            m_version = true;
        } else if (flag == "--help" || flag == "-h") {
            if (!noValue())
                return false;
            m_help = true;
        } else if (flag == "--verbose") {
            if (!noValue())
                return false;
            m_verbose = true;
        } else if (flag == "--home" || flag == "--bundle") {
            auto v = value();
            if (!v)
                return false;
            if (v->empty()) {
                m_error = flag + " needs a folder";
                return false;
            }
            (flag == "--home" ? m_home : m_bundle) = std::filesystem::path(*v);
        } else {
            // Points into the static table, so it stays valid after the loop; null means that no
            // row matched.
            const SettingFlag* setting = nullptr;
            for (const auto& candidate : settingFlags)
                if (flag == candidate.flag)
                    setting = &candidate;
            if (!setting) {
                m_error = "unknown flag " + flag + " (see --help)";
                return false;
            }
            auto v = value();
            if (!v)
                return false;
            // A repeated flag overwrites the earlier value. Unlike a folder, a setting may be
            // empty: "--weibo-key=" stores an empty text.
            m_settings[setting->setting] = *v;
        }
    }
    return checkCommand();
}

bool CommandLine::takeCommandArgument(const std::string& argument)
{
    // Import takes exactly one source, so a second word is an error, as is any word after export
    // or report.
    if (m_command == Command::Import && m_importSource.empty()) {
        m_importSource = argument;
        return true;
    }
    m_error = "unexpected argument " + argument + " (see --help)";
    return false;
}

bool CommandLine::takeReportFlag(const std::string& flag, const std::string& value)
{
    if (flag == "--out") {
        if (value.empty()) {
            m_error = "--out needs a .pdf or .png file";
            return false;
        }
        m_reportTarget = value;
        return true;
    }
    if (flag == "--days") {
        int days = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), days);
        // from_chars stops at the first character that is no digit, so the end check refuses
        // "14x", and ec catches text without a number as well as one too large for int. Both
        // limits are allowed: 7 and 31 pass, 6 and 32 do not.
        if (value.empty() || ec != std::errc() || end != value.data() + value.size() || days < 7 || days > 31) {
            m_error = "--days needs a whole number of days from 7 to 31, not \"" + value + "\"";
            return false;
        }
        m_reportDays = days;
        return true;
    }
    // --now: "2026-12-18T09:30", "2026-12-18 09:30" or a bare day (its midnight).
    const std::string day = value.substr(0, 10);
    // Position 10 holds the separator, so the time begins at 11: "2026-12-18T09:30" splits into
    // "2026-12-18" and "09:30". The length test also keeps substr(11) from throwing on a shorter
    // text.
    const std::string time = value.size() > 11 ? value.substr(11) : "00:00";
    auto fields = platform::calendar::parseDay(day);
    auto clock = platform::calendar::parseTime(time);
    // The separator is looked at only when the text reaches that far, since a bare day has just 10
    // characters.
    if (!fields || !clock || (value.size() > 10 && value[10] != 'T' && value[10] != ' ')) {
        m_error = "--now needs a local time YYYY-MM-DDTHH:MM, not \"" + value + "\"";
        return false;
    }
    m_reportNow = DateFields { fields->year, fields->month, fields->day, clock->hour, clock->minute };
    return true;
}

bool CommandLine::checkCommand()
{
    // Help needs none of a command's required arguments, so "export --help" passes without
    // "--out".
    if (m_help)
        return true;
    // Checked after the whole walk, so "--out" may stand anywhere behind the command word.
    if (m_command == Command::Export && m_exportTarget.empty()) {
        m_error = "export needs --out FILE.zip or --out DIR";
        return false;
    }
    if (m_command == Command::Import && m_importSource.empty()) {
        m_error = "import needs the file or folder to read (an export's .zip, folder or one of its CSV files)";
        return false;
    }
    if (m_command == Command::Report && m_reportTarget.empty()) {
        m_error = "report needs --out FILE.pdf or --out FILE.png";
        return false;
    }
    return true;
}

std::string CommandLine::usage()
{
    // Adjacent literals join into one text. The names and limits are written out by hand: a change
    // to settingFlags or to the 7 to 31 range in takeReportFlag() has to be repeated here.
    return "usage: velnor [flags]\n"
           "  --home DIR              the sandbox folder (default $VELNOR_HOME, else $XDG_DATA_HOME/velnor)\n"
           "  --bundle DIR            the read-only bundle (default share/velnor/bundle beside the program)\n"
           "  --headless              run without a window\n"
           "  --control               headless: read automation commands from stdin, answer JSON lines\n"
           "  --script FILE           headless: run the automation commands of FILE\n"
           "  --now YYYY-MM-DDTHH:MM  headless: start the virtual clock at this local time\n"
           "  --window                open the window (the default when a display is there)\n"
           "  --scale N               window: N pixels a point (default: the largest that fits the display)\n"
           "  --photos DIR            the photo library the image picker offers\n"
           "  --verbose               copy the debug log to stderr\n"
           "  --version               print the version and the credential store, then exit\n"
           "  --help                  print this text\n"
           "  push [--home DIR] JSON  deliver a push payload to the running app of that sandbox\n"
           "  export [--home DIR] --out FILE.zip|DIR\n"
           "                          write the records, check-up profile and wish list as CSV files\n"
           "  import [--home DIR] FILE.zip|DIR|FILE.csv\n"
           "                          add the rows of an export as new records (none twice)\n"
           "  report [--home DIR] --out FILE.pdf|FILE.png [--days N] [--now YYYY-MM-DDTHH:MM]\n"
           "                          write the check-up summary (体检小结): one A4 page, its pattern\n"
           "                          over the last N days (7 to 31, default 14), the picture at 2x\n"
           "settings (override Library/settings.ini and the environment):\n"
           "  --account-server URL    AccountServerBase    (VELNOR_ACCOUNT_SERVER_BASE)\n"
           "  --data-server URL       DataServerBase       (VELNOR_DATA_SERVER_BASE)\n"
           "  --store-link URL        StorePageLink        (VELNOR_STORE_PAGE_LINK)\n"
           "  --weibo-api URL         WeiboApiHost         (VELNOR_WEIBO_API)\n"
           "  --weibo-key KEY         WeiboConsumerKey     (VELNOR_WEIBO_KEY)\n"
           "  --weibo-secret SECRET   WeiboConsumerSecret  (VELNOR_WEIBO_SECRET)\n"
           "  --http-timeout SECONDS  HttpTimeout          (VELNOR_HTTP_TIMEOUT)\n"
           "  --sync-interval MINUTES SyncInterval         (VELNOR_SYNC_INTERVAL)\n";
}
