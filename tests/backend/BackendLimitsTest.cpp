/*
 * Tests the bounds the backend sets on requests and connections: sizes of bodies, heads and
 * fields, time allowed, connections per address, and the file modes of its data. Tests on
 * BackendLimitsTest talk to a separate backend process, mostly through raw sockets that can send
 * incomplete or oversized requests, and then check what was stored or that normal clients are
 * still answered. The BackendTimeLimits tests run the server in process, where they set its limits
 * and move its clock by hand instead of waiting. There the order matters: the server must have
 * reached the awaited state before the clock moves.
 */
#include "tests/backend/BackendFixture.h"
#include "tests/backend/InProcessBackend.h"
#include "tests/backend/RawConnection.h"

#include <sys/stat.h>

namespace velnor::test {

namespace {

// Makes a row that differs from call to call only in what a test is about. UserID repeats the
// fixture's kEmail, under which storedIds looks the rows up.
FormParts feedingRow(const std::string& recordId, const std::string& content, const std::string& date = "2011-06-10")
{
    return {{"Event", "F"}, {"RecordID", recordId}, {"UserID", "mum@example.com"}, {"Date", date}, {"Time", "08:00"},
        {"Volume", "120"}, {"FoodType", "1"}, {"Content", content}, {"Action", "A"}};
}

// The framing holds whole header lines, each with its own line end, such as "Content-Length:
// 4\r\n"; the last "\r\n" added here is the blank line that ends the head. The boundary must be
// the one TestClient::multipart writes into the body.
std::string uploadHead(const std::string& framing)
{
    return std::string("POST /data/UploadBabyActivity.php HTTP/1.1\r\nHost: 127.0.0.1\r\n")
        + "Content-Type: multipart/form-data; boundary=" + TestClient::kBoundary + "\r\n" + framing + "\r\n";
}

// Cuts the body into chunks of piece bytes, the last one shorter if need be, and closes with the
// zero chunk. Sizes are in hex: a piece of 100 bytes is announced as 64. The piece must not be 0,
// or the loop would never advance.
std::string chunked(const std::string& body, size_t piece)
{
    std::string out;
    char size[32];
    for (size_t at = 0; at < body.size(); at += piece) {
        std::string part = body.substr(at, piece);
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// The fixture's e-mail and password, encoded by hand: %26, %3D, %2B and %23 stand for &, =, + and
// #. The idle test sends it only to get some answer, and does not look at whether the login
// succeeds.
const char* kLogin = "GET /mobile/userinfo.action?email=mum%40example.com&password=p%26ss%3Dw%2Brd%231 HTTP/1.1\r\n"
                     "Host: 127.0.0.1\r\n\r\n";

}

class BackendLimitsTest : public BackendFixture {
protected:
    std::vector<std::string> storedIds()
    {
        return XmlAnswer(data("DownloadBabyActivities.php", {{"UserID", kEmail}, {"Date", "0000-00-00"}}).body)
            .values("/Response/Feeding/RecordID");
    }

    // Opens a connection per request, so one the server closed cannot spoil the next case. The
    // result of send is ignored because the server may refuse and close while an oversized request
    // is still being written.
    std::string sendRaw(const std::string& request)
    {
        RawConnection connection(backend->port());
        connection.send(request);
        return connection.readAnswer(20'000);
    }
};

TEST_F(BackendLimitsTest, BodiesAreBoundHoweverTheyAreSent)
{
    std::string small = TestClient::multipart(feedingRow("1", "分块"));
    // 17 MiB of content is 17,825,792 bytes, past the bound of 16,777,216 before the multipart
    // framing is even added. Its RecordID is 2, so the list of stored ids shows whether it got
    // through.
    std::string huge = TestClient::multipart(feedingRow("2", std::string(17 * 1024 * 1024, 'a')));
    // The length 10 is needed because the literal holds zero bytes, at the first of which a plain
    // C string would end.
    std::string gzipped = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + small;
    struct Case {
        const char* what;
        std::string request;
        const char* status; // the answer's status line, or empty when the connection may just close
    } cases[] = {
        {"small chunked body", uploadHead("Transfer-Encoding: chunked\r\n") + chunked(small, 100), "HTTP/1.1 200"},
        {"chunked body over 16 MB", uploadHead("Transfer-Encoding: chunked\r\n") + chunked(huge, 1 << 20), ""},
        {"length over 16 MB", uploadHead("Content-Length: " + std::to_string(huge.size()) + "\r\n") + huge, ""},
        {"gzip body", uploadHead("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzipped.size()) + "\r\n") + gzipped,
            "HTTP/1.1 415"},
        {"deflate body", uploadHead("Content-Encoding: deflate\r\nContent-Length: 4\r\n") + "abcd", "HTTP/1.1 415"},
    };
    for (const auto& c : cases) {
        std::string answer = sendRaw(c.request);
        if (*c.status || !answer.empty()) {
            EXPECT_EQ(answer.substr(0, std::strlen(c.status)), c.status) << c.what << ": " << answer.substr(0, 200);
        }
        // Whatever way a refused body ends, it must not be reported as stored. For the cases with
        // an empty status this is the check that counts.
        if (std::string(c.status) != "HTTP/1.1 200") {
            EXPECT_EQ(answer.find("<Result>1</Result>"), std::string::npos) << c.what;
        }
    }
    EXPECT_EQ(storedIds(), std::vector<std::string> {"1"});
    EXPECT_EQ(backend->registerAccount("dad@example.com", "pw", "dad"), 1) << "the server still answers";
}

// A head is bound in bytes and in lines whether it is still coming or already whole: a whole
// one past either bound is refused like one that never ends.
TEST_F(BackendLimitsTest, HeadsAreBoundInBytesAndLinesEvenWhenWhole)
{
    // Host counts as the first line, so the loop adds lines - 1 more: head(100, 8) has Host and 99
    // X- lines. The request line is not counted.
    auto head = [](int lines, size_t lineBytes) {
        std::string text = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (int i = 1; i < lines; ++i)
            text += "X-" + std::to_string(i) + ": " + std::string(lineBytes, 'v') + "\r\n";
        return text + "\r\n";
    };
    struct Case {
        const char* what;
        std::string request;
        bool served;
        bool toldWhy; // a 431 is sure to come: the server read the whole head before it refused
    } cases[] = {
        {"100 header lines", head(100, 8), true, false},
        {"101 header lines", head(101, 8), false, true},
        {"20,000 short lines, 120 KB", head(20'000, 1), false, false},
        {"ten lines of 8,000 bytes, 72 KB", head(10, 8'000), false, false},
        {"never ends", std::string("GET / HTTP/1.1\r\n") + std::string(70'000, 'x'), false, false},
    };
    // The ten long lines are far below the line bound but come to over 72,000 bytes, nine times
    // 8,007 plus the start, so only the byte bound can refuse them.
    for (const auto& c : cases) {
        std::string answer = sendRaw(c.request);
        if (c.served) {
            EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << c.what;
        } else {
            EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos) << c.what;
            // The server may close while the rest of the head is still coming, and then its answer
            // can be lost. Silence is accepted in those cases, but an answer that does arrive must
            // be a 431.
            if (c.toldWhy || !answer.empty()) {
                EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 431") << c.what << ": " << answer.substr(0, 200);
            }
        }
    }
    EXPECT_EQ(backend->registerAccount("dad@example.com", "pw", "dad"), 1) << "the server still answers";
}

// A client that waits for the interim answer before it sends its body gets it, then its answer.
TEST_F(BackendLimitsTest, AClientThatAsksToContinueIsToldToAndAnswered)
{
    std::string body = TestClient::multipart(feedingRow("1", "继续"));
    RawConnection connection(backend->port());
    // Only the head goes out, announcing the length of a body held back until the interim answer
    // has come.
    ASSERT_TRUE(connection.send(uploadHead("Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n")));
    std::string interim = connection.readAnswer(20'000);
    EXPECT_EQ(interim.substr(0, 12), "HTTP/1.1 100") << interim;
    ASSERT_TRUE(connection.send(body));
    // If the first read already holds the result it is used as it is; otherwise the final answer
    // is read now.
    std::string answer = interim.find("<Result>") == std::string::npos ? connection.readAnswer(20'000) : interim;
    EXPECT_NE(answer.find("<Result>1</Result>"), std::string::npos) << answer.substr(0, 200);
    EXPECT_EQ(storedIds(), std::vector<std::string> {"1"});
}

TEST_F(BackendLimitsTest, OneRecordsFieldsAreBound)
{
    struct Case {
        const char* id;
        std::string content;
        std::string date;
        // The code expected for the upload. 64 KiB, 65,536 bytes, is the longest content accepted
        // and one byte more is refused; the third row shows that the date has a bound too, however
        // short the content.
        int code;
    } cases[] = {
        {"1", std::string(64 * 1024, 'x'), "2011-06-10", 1},
        {"2", std::string(64 * 1024 + 1, 'x'), "2011-06-10", 0},
        {"3", "short", std::string(300, '2'), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlAnswer(data("UploadBabyActivity.php", feedingRow(c.id, c.content, c.date)).body).dataCode(), c.code) << c.id;
    EXPECT_EQ(storedIds(), std::vector<std::string> {"1"});
}

TEST_F(BackendLimitsTest, NormalRequestsAreAnsweredWhileTwoHundredSlowClientsHangOn)
{
    // Each slow client has sent part of a request and sends nothing more, from an address of
    // its own, so no per-address share turns them away. A head waits in the reception; a body
    // the reception does not hold is read by a worker, and slow clients get only part of those.
    struct Slow {
        const char* what;
        std::string start;
        bool heldInReception;
    } kinds[] = {
        {"half a head", "POST /data/UploadBabyActivity.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le", true},
        {"a chunked body", uploadHead("Transfer-Encoding: chunked\r\n") + "10\r\nab", false},
        {"a body after Expect", uploadHead("Expect: 100-continue\r\nContent-Length: 10\r\n"), false},
        {"a body too long to wait in the reception", uploadHead("Content-Length: 2000000\r\n") + "ab", false},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // Holds the connections open while the normal requests run, and lets them go at the end of
        // each round so that the next kind starts without them.
        std::vector<std::unique_ptr<RawConnection>> slow;
        for (int i = 0; i < 200; ++i) {
            auto connection = std::make_unique<RawConnection>(backend->port(), "127.0.0." + std::to_string(2 + i));
            ASSERT_TRUE(connection->connected()) << i;
            ASSERT_TRUE(connection->send(kind.start));
            slow.push_back(std::move(connection));
        }
        for (int i = 0; i < 20; ++i) {
            // A new client each time, so that all twenty logins need a connection of their own
            // while the slow ones hang on, instead of reusing one that was accepted earlier.
            TestClient fresh;
            auto reply = fresh.get(backend->accountBase() + "userinfo.action?email=" + TestClient::encode(kEmail)
                + "&password=" + TestClient::encode(kPassword));
            ASSERT_TRUE(reply.ok) << i;
            EXPECT_EQ(XmlAnswer(reply.body).value("/result/@code"), "1") << i;
        }
        EXPECT_EQ(XmlAnswer(data("UploadBabyActivity.php", feedingRow("1", "while slow")).body).dataCode(), 1);
        // Heads are still held, not dropped to make room.
        if (kind.heldInReception) {
            // The next letter of the header name that broke off at "Content-Le". The head stays
            // unfinished, so the byte only tests that the connection is still open.
            for (auto& connection : slow)
                EXPECT_TRUE(connection->send("n"));
        }
    }
}

TEST(BackendTimeLimits, ARequestMustBeWholeWithinItsBoundsHoweverItTrickles)
{
    InProcessBackend backend;
    struct Case {
        const char* what;
        std::string first;     // sent at once
        // The pauses lie on either side of the two bounds: 9,000 and 11,000 for a head, 59,000 and
        // 61,000 for a body.
        std::int64_t pause;    // then the clock moves on
        std::string rest;      // and the rest follows
        bool answered;
    } cases[] = {
        {"head in time", "GET / HTT", 9'000, "P/1.1\r\nHost: a\r\n\r\n", true},
        {"head too slow", "GET / HTT", 11'000, "P/1.1\r\nHost: a\r\n\r\n", false},
        {"body in time", "POST /data/RegisterToken.php HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nab", 59'000, "cd", true},
        {"body too slow", "POST /data/RegisterToken.php HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nab", 61'000, "cd", false},
    };
    for (const auto& c : cases) {
        RawConnection connection(backend.port());
        ASSERT_TRUE(connection.send(c.first));
        // A byte at a time restarts no time-out: one more byte before the pause changes nothing.
        ASSERT_TRUE(connection.send(std::string(1, c.rest[0])));
        // The clock may move only once the server is receiving this request; moved sooner, the
        // pause might not count against it.
        backend.waitUntilReceiving(1);
        backend.clock.advance(c.pause);
        // The result is not checked, as in the slow cases the server may already have closed the
        // connection.
        connection.send(c.rest.substr(1));
        if (c.answered) {
            EXPECT_EQ(connection.readAnswer(10'000).substr(0, 12), "HTTP/1.1 200") << c.what;
        } else {
            EXPECT_TRUE(connection.closedByServer(10'000)) << c.what;
        }
    }
}

TEST(BackendTimeLimits, IdleConnectionsCloseSoonerWhileManyAreOpen)
{
    backend::ConnectionLimits limits;
    limits.maxConnections = 8; // busy from four open connections on
    InProcessBackend backend(limits);

    RawConnection first(backend.port());
    ASSERT_TRUE(first.send(kLogin));
    ASSERT_FALSE(first.readAnswer(10'000).empty());
    // The answer can reach the client before the server counts the connection as idle, so the
    // clock has to wait for that.
    backend.waitUntilIdle(1);
    backend.clock.advance(2'000); // past the busy idle time, within the quiet one
    ASSERT_TRUE(first.send(kLogin));
    EXPECT_FALSE(first.readAnswer(10'000).empty()) << "kept alive while the server is quiet";

    std::vector<std::unique_ptr<RawConnection>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<RawConnection>(backend.port()));
        ASSERT_TRUE(others.back()->send(kLogin));
        ASSERT_FALSE(others.back()->readAnswer(10'000).empty());
    }
    // With the first connection and three others, four are open, half of the eight allowed. The
    // same pause of 2,000 that the first one survived alone now closes each of them.
    backend.waitUntilIdle(4);
    backend.clock.advance(2'000);
    EXPECT_TRUE(first.closedByServer(10'000)) << "dropped once four are open";
    for (auto& other : others)
        EXPECT_TRUE(other->closedByServer(10'000));
}

TEST(BackendTimeLimits, EachAddressGetsItsShareOfTheConnections)
{
    backend::ConnectionLimits limits;
    limits.maxPerAddress = 4;
    InProcessBackend backend(limits);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(backend.port(), "127.0.0.2"));
        // An unfinished head keeps the connection occupied without getting an answer, so the four
        // places stay taken.
        ASSERT_TRUE(held.back()->send("GET / HT"));
    }
    RawConnection fifth(backend.port(), "127.0.0.2");
    EXPECT_TRUE(fifth.closedByServer(10'000));
    RawConnection other(backend.port(), "127.0.0.3");
    ASSERT_TRUE(other.send("GET / HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_EQ(other.readAnswer(10'000).substr(0, 12), "HTTP/1.1 200");
    // A closed connection gives its place back (once the server has seen it close).
    held.pop_back();
    while (backend.openConnections() > 4)
        std::this_thread::yield();
    RawConnection again(backend.port(), "127.0.0.2");
    ASSERT_TRUE(again.send("GET / HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_EQ(again.readAnswer(10'000).substr(0, 12), "HTTP/1.1 200");
}

}

namespace velnor::test {

TEST_F(BackendLimitsTest, DataFolderAndDatabaseFilesAreTheOwnersOnly)
{
    namespace fs = std::filesystem;
    // Masking with perms::all keeps the read, write and execute bits of owner, group and others,
    // and leaves out special bits such as set-group-ID, which would upset the comparison.
    auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    // On PostgreSQL the folder holds pictures and the Weibo consumer only.
    auto files = [&] {
        std::vector<fs::path> out;
        if (TestDatabase::postgres())
            return out;
        // SQLite keeps the last two beside the database in write-ahead mode, and they hold its
        // data too, so they need the same mode as the main file.
        for (const char* name : {"backend.sqlite", "backend.sqlite-wal", "backend.sqlite-shm"})
            out.push_back(backend->dataDir() / name);
        return out;
    };
    for (const char* start : {"first start", "a folder left open by an earlier start"}) {
        // The upload comes before the modes are looked at, so that the database has been written
        // to and its side files exist.
        ASSERT_EQ(XmlAnswer(data("UploadBabyActivity.php", feedingRow("1", start)).body).dataCode(), 1);
        EXPECT_EQ(mode(backend->dataDir()), fs::perms::owner_all) << start;
        for (const auto& file : files()) {
            ASSERT_TRUE(fs::exists(file)) << file;
            EXPECT_EQ(mode(file), fs::perms::owner_read | fs::perms::owner_write) << start << ": " << file;
        }
        backend->stop();
        // Opens the folder to 755 and the files below to 644 while the backend is stopped, so the
        // second round shows whether a start tightens what it finds, not only what it creates.
        fs::permissions(backend->dataDir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                | fs::perms::others_read | fs::perms::others_exec);
        for (const auto& file : files()) {
            // SQLite normally removes the side files when the last connection closes, so after a
            // stop they may be gone.
            if (fs::exists(file))
                fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        }
        backend->restart();
    }
}

}
