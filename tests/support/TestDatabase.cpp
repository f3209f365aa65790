#include "tests/support/TestDatabase.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace velnor::test {

namespace {

const char* serverUrl()
{
    const char* url = std::getenv("VELNOR_TEST_DATABASE_URL");
    return url && *url ? url : nullptr;
}

// A value of a key=value address, quoted as libpq reads it.
std::string quoted(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// The server's address with another database name, as key=value pairs.
std::string withDatabase(const char* url, const std::string& name)
{
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(url, &error), &PQconninfoFree);
    if (!options) {
        std::string reason = error ? error : "out of memory";
        PQfreemem(error);
        throw std::runtime_error("VELNOR_TEST_DATABASE_URL is no libpq address: " + reason);
    }
    std::string out = "dbname=" + quoted(name);
    for (auto* option = options.get(); option->keyword; ++option) {
        if (option->val && *option->val && std::string(option->keyword) != "dbname")
            out += std::string(" ") + option->keyword + "=" + quoted(option->val);
    }
    return out;
}

// Runs one statement on the server's own database.
void onServer(const char* url, const std::string& sql)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(url), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot reach the test database server: ") + PQerrorMessage(connection.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("the test database server refused: ") + PQresultErrorMessage(result.get()));
}

}

TestDatabase::TestDatabase()
    : TestDatabase(serverUrl() ? std::string(serverUrl()) : std::string())
{
}

TestDatabase::TestDatabase(const std::string& server)
    : m_server(server)
{
    if (m_server.empty())
        return;
    static std::atomic<int> made {0};
    m_name = "velnor_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    onServer(m_server.c_str(), "CREATE DATABASE " + m_name);
    m_url = withDatabase(m_server.c_str(), m_name);
}

TestDatabase::~TestDatabase()
{
    if (m_name.empty())
        return;
    try {
        onServer(m_server.c_str(), "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (...) {
        // The throwaway server goes with the test run anyway.
    }
}

bool TestDatabase::postgres()
{
    return serverUrl() != nullptr;
}

std::vector<std::string> TestDatabase::flags() const
{
    if (m_url.empty())
        return {};
    return {"--database-url", m_url};
}

}
