/*
 * Takes the consumer key and secret from an ini file in the data folder, or makes a random pair
 * when that file cannot be opened. A file that is there gets checked and is not overwritten: bad
 * content ends in an exception. A new pair is written under a name of the process's own and then
 * linked to the final name, so that name appears with its content complete. A process that loses
 * the race calls the function again and reads the winner's pair.
 */
#include "backend/weibo/ConsumerCredentials.h"

#include "backend/server/RandomText.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace velnor::backend {

namespace {

bool valid(const std::string& key, const std::string& secret)
{
    auto all = [](const std::string& text, auto predicate) {
        for (char c : text) {
            if (!predicate(c))
                return false;
        }
        return true;
    };
    // The lengths are exact, so a carriage return left at the end of a line fails the test, and so
    // does upper-case hex.
    return key.size() == 9 && all(key, [](char c) { return c >= '0' && c <= '9'; }) && secret.size() == 32
        && all(secret, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}

ConsumerCredentials ConsumerCredentials::loadOrCreate(const std::filesystem::path& dataDir)
{
    auto file = dataDir / "weibo-consumer.ini";
    ConsumerCredentials credentials;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("consumer_key=", 0) == 0)
            credentials.m_key = line.substr(13);
        else if (line.rfind("consumer_secret=", 0) == 0)
            credentials.m_secret = line.substr(16);
    }
    if (valid(credentials.m_key, credentials.m_secret))
        return credentials;
    // The stream stays open after its last line, so this tells a file with bad content from one
    // that could not be opened.
    if (in.is_open())
        throw std::runtime_error("weibo-consumer.ini holds no valid consumer key and secret");

    credentials.m_key = RandomText::digits(9);
    credentials.m_secret = RandomText::hex(16);
    std::string text = "# The Weibo consumer of velnor-backend: give these to the app (--weibo-key, --weibo-secret).\n"
                       "[weibo]\nconsumer_key=" + credentials.m_key + "\nconsumer_secret=" + credentials.m_secret + "\n";
    // Several processes may share the folder and start at once: each writes a file of its own
    // and links it into place only where none is yet, so that all of them use the first one.
    auto temporary = file.string() + "." + std::to_string(::getpid()) + ".part";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write weibo-consumer.ini");
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    const bool linked = written && ::link(temporary.c_str(), file.c_str()) == 0;
    // link() fails with EEXIST where a file exists, while rename() would replace it. errno is read
    // before unlink(), which may change it.
    const bool another = written && !linked && errno == EEXIST;
    ::unlink(temporary.c_str());
    if (another)
        return loadOrCreate(dataDir);
    if (!linked)
        throw std::runtime_error("cannot write weibo-consumer.ini");
    return credentials;
}

}
