// The upload's requests byte for byte: each row's form is the one the app's form writer gives
// for the row's fields as a parameter map, under the device's boundary.

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/server/Quovis.h"
#include "tests/support/TempHome.h"

#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A data server on a loopback port that keeps every request as it arrived (its head and its
// body, unparsed) and answers each with success, one connection at a time.
class RecordingServer {
public:
    // The head keeps its closing blank line, and the body is exactly as many bytes as
    // Content-Length gives.
    struct Request {
        std::string head;
        std::string body;
    };

    RecordingServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port was left at zero, so the system picks a free one and getsockname() reads it
        // back. If a step fails, m_port stays 0.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_listener, 4) == 0
            && ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        // Started last, once the listener and the port are set, because serve() uses the listener
        // at once.
        m_thread = std::thread([this] { serve(); });
    }

    ~RecordingServer()
    {
        // The order matters: the flag ends the loops, join() waits for the thread to leave them,
        // and just then may the listener be closed, as the thread polls it until the end.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }

    // The thread holds this, so the object must stay where it was made.
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    std::string dataBase() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/data/"; }

    std::vector<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    static bool readable(int fd)
    {
        // The 20 ms limit is what lets the waiting loops look at m_stop again. A hang-up also
        // counts as readable; recv() then returns 0 or less and ends the conversation.
        pollfd p { fd, POLLIN, 0 };
        return ::poll(&p, 1, 20) > 0;
    }

    void serve()
    {
        while (!m_stop) {
            if (!readable(m_listener))
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection >= 0) {
                converse(connection);
                ::close(connection);
            }
        }
    }

    // Answers the requests of one connection until the client closes it or the server stops.
    void converse(int connection)
    {
        std::string received;
        char buffer[4096];
        while (!m_stop) {
            // What has been received may be part of a request or more than one, so a request is
            // taken out once its head and its whole body are there; until then the loop reads on.
            const auto headEnd = received.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::string head = received.substr(0, headEnd + 4);
                const auto at = head.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and stoul stops at the line end. A head
                // without that field counts as having no body.
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
                if (received.size() >= head.size() + length) {
                    {
                        std::lock_guard lock(m_mutex);
                        // Kept before the answer goes out, so a client that has its answer can
                        // rely on the request being in requests().
                        m_requests.push_back({ head, received.substr(head.size(), length) });
                    }
                    // Bytes past this request belong to the next one and stay. The loop then looks
                    // at them before it polls, since bytes already read would not make the socket
                    // readable again.
                    received.erase(0, head.size() + length);
                    const std::string body = R"(<?xml version="1.0" encoding="UTF-8"?><Response><Result>1</Result></Response>)";
                    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
                    // With MSG_NOSIGNAL a client that has gone makes send() fail instead of ending
                    // the test process with SIGPIPE.
                    if (::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size()))
                        return;
                    continue;
                }
            }
            if (!readable(connection))
                continue;
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

std::string formOf(const HttpParameterMap& fields)
{
    const platform::HttpBody body = HttpUploadFileManager::generateFormData(fields);
    return std::string(body.begin(), body.end());
}

}

TEST(UploadBytes, EachRowGoesAsTheFormOfItsFields)
{
    velnor::test::TempHome home;
    Database::createEditableCopyOfDatabaseIfNeeded();
    RecordingServer server;
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    {
        // The inner scope closes this connection before the upload opens the database.
        SqliteDatabase db = Database::open();
        // A record the server holds (with a key), then one it does not hold yet, whose form
        // says so; texts with line ends, markup and characters beyond ASCII go as they are.
        ASSERT_TRUE(db.executeScript(
            "INSERT INTO feeding (RecordID, UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt, Changed, SyncKey, Known) "
            "VALUES (21, 'mum@example.com', '2011-06-10', '08:30', '120', '母乳', '吃得很好\r\n--<b>&', 0, 'E', '2011-06-10 08:30:00', 1307694600000, 'k21', 1);"
            "INSERT INTO Sleeping (RecordID, UserID, Date, StartTime, EndTime, Content, flag, Action, updt, Changed, SyncKey, Known) "
            "VALUES (30, 'mum@example.com', '2011-06-10', '21:00', '23:00', '', 0, 'A', '2011-06-10 23:00:00', 1307718000000, '', 0);"));
    }
    Quovis::BeginUpload();
    // Waits for the background work to end, so that no request is still on its way when requests()
    // is read.
    EXPECT_TRUE(platform::Workers::joinAll(30));

    // Sleeping comes first although it was inserted second: the upload goes kind by kind. The row
    // without a key sends New and Above, here 30 like its RecordID, and no SyncKey; the row with
    // key k21 sends SyncKey and neither of the others. An empty Content is still sent, while flag,
    // updt and Known stay out of the form.
    const std::vector<HttpParameterMap> expected {
        { { "Event", "S" }, { "RecordID", "30" }, { "UserID", "mum@example.com" }, { "Date", "2011-06-10" }, { "StartTime", "21:00" }, { "EndTime", "23:00" },
            { "Content", "" }, { "Action", "A" }, { "Changed", "1307718000000" }, { "New", "1" }, { "Above", "30" } },
        { { "Event", "F" }, { "RecordID", "21" }, { "UserID", "mum@example.com" }, { "Date", "2011-06-10" }, { "Time", "08:30" }, { "Volume", "120" },
            { "FoodType", "母乳" }, { "Content", "吃得很好\r\n--<b>&" }, { "Action", "E" }, { "Changed", "1307694600000" }, { "SyncKey", "k21" } },
    };
    const auto requests = server.requests();
    // Fatal, because the loop uses the same index for both lists.
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].body, formOf(expected[i])) << i;
        // The line ends on both sides make this match the whole header line, so nothing may follow
        // the boundary.
        EXPECT_NE(requests[i].head.find("\r\nContent-Type: multipart/form-data; boundary=" + HttpUploadFileManager::generateBoundaryString() + "\r\n"), std::string::npos)
            << requests[i].head;
        // rfind() from position 0 can match just at the start, so this checks that the head begins
        // with the request line.
        EXPECT_EQ(requests[i].head.rfind("POST /data/UploadBabyActivity.php HTTP/1.1\r\n", 0), 0u) << requests[i].head;
    }
}
