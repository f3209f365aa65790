#pragma once

#include "backend/server/FaultMode.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velnor::backend {

// The command line of velnor-backend.
struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::filesystem::path dataDir;
    std::string databaseUrl; // empty: SQLite in dataDir
    int databaseConnections = 8;
    std::filesystem::path mediaDir;
    std::string publicUrl; // empty: http://HOST:PORT/ once the port is known
    FaultSettings faults;
    bool exitWithStdin = false; // stop once standard input closes
    bool overview = false;      // serve the overview page beyond loopback too

    // Nothing and a message in error for a bad command line.
    static std::optional<Options> parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* usage();
};

}
