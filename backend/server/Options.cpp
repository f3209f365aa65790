/*
 * Turns the command line into an Options value, or into nothing plus a message. Options::parse
 * walks the arguments once from left to right, starting from the struct's defaults and overwriting
 * them flag by flag, so a repeated flag keeps its last value. The two helpers read shares and
 * whole numbers strictly and report failure as false, which parse turns into one shared error
 * text. Rules that need the whole line, such as the required data folder, are checked after the
 * walk.
 */
#include "backend/server/Options.h"

#include <charconv>

namespace velnor::backend {

namespace {

// std::stod stops at the first character it cannot use and throws when there is no number at all,
// so the used count must equal the length: for "0.5x" it is 3 of 4 and the text is refused. out
// changes only on success.
bool parseShare(const std::string& text, double& out)
{
    try {
        size_t used = 0;
        double value = std::stod(text, &used);
        if (used != text.size() || value < 0 || value > 1)
            return false;
        out = value;
        return true;
    } catch (...) {
        return false;
    }
}

// from_chars takes no leading blanks or plus sign. "80a" stops before the end of the text, so the
// result is false although out already holds 80; parse then drops its whole Options.
template<typename T> bool parseNumber(const std::string& text, T& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}

const char* Options::usage()
{
    // The defaults and the minimum in this text are written by hand and must follow the
    // initialisers in Options and the checks in parse.
    return "usage: velnor-backend --data DIR [--listen HOST:PORT] [--media DIR] [--public-url URL]\n"
           "                     [--database-url postgresql://...] [--database-connections N]\n"
           "                     [--fault-refuse SHARE] [--fault-html SHARE] [--fault-drop SHARE]\n"
           "                     [--fault-drop-after SHARE] [--fault-delay-ms MS] [--fault-seed N]\n"
           "                     [--exit-with-stdin] [--overview]\n"
           "  --listen      address to listen on (default 127.0.0.1:0; port 0 picks a free port)\n"
           "  --data        folder of the backend's database and stored pictures (created if missing)\n"
           "  --database-url  keep the rows in this PostgreSQL database instead of SQLite in --data\n"
           "                (a libpq address; several backends may share it and one --data folder)\n"
           "  --database-connections  at most this many connections to it (default 8, at least 2)\n"
           "  --media       folder of the video samples (default: share/velnor/backend-media beside bin/)\n"
           "  --public-url  base address written into answers (default http://HOST:PORT/)\n"
           "  --exit-with-stdin  stop once standard input closes (for test harnesses)\n"
           "  --overview    serve the overview page at / (accounts, records, phone numbers) even when\n"
           "                listening beyond loopback; on loopback it is always served\n"
           "  --fault-*     for tests only: shares (0 to 1) of API requests refused with outcome 0,\n"
           "                answered with an HTML page, dropped without an answer, or carried out with\n"
           "                the answer then dropped; a delay before every request\n";
}

std::optional<Options> Options::parse(const std::vector<std::string>& arguments, std::string& error)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        if (flag == "--exit-with-stdin") {
            options.exitWithStdin = true;
            continue;
        }
        if (flag == "--overview") {
            options.overview = true;
            continue;
        }
        // The flags without a value are done by now. --help as the last argument leaves an empty
        // error, which sets it apart from a mistake.
        if (i + 1 >= arguments.size()) {
            error = flag == "--help" ? "" : "missing value after " + flag;
            return std::nullopt;
        }
        // The next argument is the value whatever it looks like: "--data --media" makes "--media"
        // the folder.
        const std::string& value = arguments[++i];
        bool ok = true;
        if (flag == "--listen") {
            // Splitting at the last colon lets an IPv6 host through: "[::1]:8080" gives host
            // "[::1]", brackets kept, and port 8080. ":8080" is refused for its empty host.
            auto colon = value.rfind(':');
            ok = colon != std::string::npos && colon > 0 && parseNumber(value.substr(colon + 1), options.port)
                && options.port >= 0 && options.port <= 65535;
            if (ok)
                options.host = value.substr(0, colon);
        } else if (flag == "--data") {
            options.dataDir = value;
        } else if (flag == "--database-url") {
            options.databaseUrl = value;
            ok = !value.empty();
        } else if (flag == "--database-connections") {
            ok = parseNumber(value, options.databaseConnections) && options.databaseConnections >= 2
                && options.databaseConnections <= 256;
        } else if (flag == "--media") {
            options.mediaDir = value;
        } else if (flag == "--public-url") {
            options.publicUrl = value;
            // An empty URL stays empty, because that stands for the address built from host and
            // port.
            if (!options.publicUrl.empty() && options.publicUrl.back() != '/')
                options.publicUrl += '/';
        } else if (flag == "--fault-refuse") {
            ok = parseShare(value, options.faults.refuse);
        } else if (flag == "--fault-html") {
            ok = parseShare(value, options.faults.html);
        } else if (flag == "--fault-drop") {
            ok = parseShare(value, options.faults.drop);
        } else if (flag == "--fault-drop-after") {
            ok = parseShare(value, options.faults.dropAfter);
        } else if (flag == "--fault-delay-ms") {
            ok = parseNumber(value, options.faults.delayMs) && options.faults.delayMs >= 0;
        } else if (flag == "--fault-seed") {
            ok = parseNumber(value, options.faults.seed);
        } else {
            error = "unknown flag " + flag;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + flag;
            return std::nullopt;
        }
    }
    if (options.dataDir.empty()) {
        error = "--data DIR is required";
        return std::nullopt;
    }
    // The shares were checked one by one as they were read; their sum is known only here, since
    // flags come in any order.
    if (options.faults.total() > 1) {
        error = "the fault shares add up to more than 1";
        return std::nullopt;
    }
    return options;
}

}
