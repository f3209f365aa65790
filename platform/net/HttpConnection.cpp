/*
 * Runs a request on a worker thread and brings its events back to the main thread. start() shares
 * a State with the worker, where run() performs the transfer on a curl handle of its own. curl's
 * callbacks turn progress and data into tasks for the main run loop, and there deliver() drops
 * whatever comes after a cancel or the end. The body sink is the exception: it is called directly
 * on the worker. Each task holds the State, so it can outlive the HttpConnection.
 */
#include "platform/net/HttpConnection.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/net/CurlSetup.h"

#include <curl/curl.h>

#include <atomic>
#include <exception>
#include <functional>
#include <string_view>

namespace platform {

// Shared by the handle on the main thread and the worker. The worker only reads `cancelled`
// and posts tasks; the events are touched on the main thread alone.
struct HttpConnection::State {
    std::atomic<bool> cancelled{false};
    bool ended = false;
    HttpConnectionEvents events;

    // Runs a copy of one callback, so that a callback that cancels (and so clears the events)
    // is not destroyed while it runs.
    template<typename Member, typename... Args>
    void deliver(Member member, Args&&... args)
    {
        if (cancelled || ended)
            return;
        auto callback = events.*member;
        if (callback)
            callback(std::forward<Args>(args)...);
    }

    // Clearing the events frees what their callbacks captured, even while posted tasks still hold
    // this State.
    void end()
    {
        ended = true;
        events = {};
    }
};

namespace {

using StatePtr = std::shared_ptr<HttpConnection::State>;

// Lives on the worker for one transfer.
struct Transfer {
    StatePtr state;
    CURL* easy = nullptr;
    std::int64_t total = 0;
    std::int64_t sent = 0;
    std::size_t received = 0;
    // 0 means no limit, which is the case when a sink takes the body.
    std::size_t maxBodyBytes = 0;
    std::function<bool(std::string_view)> sink;
    bool responded = false;
    bool tooLarge = false;
    bool notKept = false;

    void post(RunLoop::Task task) { RunLoop::main().post(std::move(task)); }

    // curl gives running totals, so a step is the difference from the last one: after 100 bytes, a
    // total of 250 reports a step of 150. A repeated or smaller total reports nothing, so the
    // progress callback and reportUploadSoFar() can both call this.
    void reportSent(std::int64_t now)
    {
        if (now <= sent)
            return;
        std::int64_t step = now - sent;
        sent = now;
        // The numbers are copied into the task because this Transfer lives on the worker's stack
        // and may be gone when the task runs.
        post([s = state, step, now, total = total] { s->deliver(&HttpConnectionEvents::onSent, step, now, total); });
    }

    void reportUploadSoFar()
    {
        curl_off_t up = 0;
        if (CurlSetup::api()->easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up) == CURLE_OK)
            reportSent(up);
    }

    void reportResponse()
    {
        if (responded)
            return;
        responded = true;
        // Upload progress is posted first, so the bytes sent so far are reported ahead of the
        // answer.
        reportUploadSoFar();
        curl_off_t length = -1;
        const CurlApi& curl = *CurlSetup::api();
        if (curl.easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
            length = -1;
        char* address = nullptr;
        curl.easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &address);
        // curl owns the address and frees it with the handle, so the task needs its own copy.
        std::string finalAddress = address ? address : "";
        std::int64_t expected = length;
        post([s = state, expected, finalAddress] { s->deliver(&HttpConnectionEvents::onResponse, expected, finalAddress); });
    }

    // Returning 0 for a non-empty chunk makes curl stop with a write error. tooLarge and notKept
    // record the cause for errorOf().
    static size_t onWrite(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->state->cancelled)
            return 0;
        if (t->maxBodyBytes && t->received + n > t->maxBodyBytes) {
            t->tooLarge = true;
            return 0;
        }
        t->received += n;
        // This comes before the chunk is passed on, so onResponse is posted ahead of the first
        // onData.
        t->reportResponse();
        if (t->sink) {
            if (t->sink(std::string_view(data, n)))
                return n;
            t->notKept = true;
            return 0;
        }
        // curl's buffer is valid only during this call, so the task carries a copy.
        HttpBody chunk(data, data + n);
        t->post([s = t->state, chunk = std::move(chunk)] { s->deliver(&HttpConnectionEvents::onData, chunk); });
        return n;
    }

    // curl also calls this while no data is moving, so a cancel is noticed on a stalled connection
    // too. A non-zero result aborts the transfer.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
    {
        auto* t = static_cast<Transfer*>(user);
        if (t->state->cancelled)
            return 1;
        t->reportSent(ulnow);
        return 0;
    }
};

// The flags are checked before the curl code, which for a refused chunk would say only that
// writing failed.
HttpError errorOf(const Transfer& transfer, CURLcode rc, const char* errorBuffer)
{
    if (transfer.notKept)
        return {HttpError::NotKept, "the answer could not be kept"};
    if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return {HttpError::TooLarge, "answer too large"};
    return CurlSetup::errorFor(rc, errorBuffer);
}

void run(const StatePtr& state, const HttpRequest& request, std::function<bool(std::string_view)> sink)
{
    const CurlApi* curl = CurlSetup::api();
    CURL* easy = curl ? curl->easy_init() : nullptr;
    if (!easy) {
        HttpError error { CURLE_FAILED_INIT, curl ? "no curl handle" : CurlSetup::unavailable() };
        RunLoop::main().post([state, error] { state->deliver(&HttpConnectionEvents::onError, error); state->end(); });
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Transfer transfer;
    transfer.state = state;
    transfer.easy = easy;
    transfer.total = request.method == HttpMethod::Post ? static_cast<std::int64_t>(request.body.size()) : 0;
    // A body that goes to a sink is not held here, so only the sink limits it.
    transfer.maxBodyBytes = sink ? 0 : HttpClient::maxBodyBytes();
    transfer.sink = std::move(sink);
    auto headers = CurlSetup::apply(easy, request, errorBuffer, transfer.maxBodyBytes);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl->easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default in curl; without this line onProgress would not run.
    curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    Log::debug(CurlSetup::describe(request));
    CURLcode rc = curl->easy_perform(easy);
    if (rc == CURLE_OK) {
        // An answer with an empty body never reaches onWrite, so its response is reported here.
        // After a body this call does nothing.
        transfer.reportResponse();
        transfer.reportUploadSoFar();
    }
    // The reports above still query the handle, so it is released only after them.
    curl->easy_cleanup(easy);
    // A cancelled request gets no closing event, and cancel() clears the events itself.
    if (state->cancelled)
        return;
    if (rc == CURLE_OK) {
        RunLoop::main().post([state] {
            if (state->cancelled || state->ended)
                return;
            state->deliver(&HttpConnectionEvents::onFinish);
            state->end();
        });
        return;
    }
    HttpError error = errorOf(transfer, rc, errorBuffer);
    Log::debug("request failed: " + error.message);
    RunLoop::main().post([state, error] {
        state->deliver(&HttpConnectionEvents::onError, error);
        state->end();
    });
}

}

std::shared_ptr<HttpConnection> HttpConnection::start(HttpRequest request, HttpConnectionEvents events)
{
    auto state = std::make_shared<State>();
    // The sink belongs to the worker; every other event stays on the main thread.
    auto sink = std::move(events.bodySink);
    events.bodySink = nullptr;
    state->events = std::move(events);
    std::shared_ptr<HttpConnection> connection(new HttpConnection(state));
    try {
        Workers::spawn("http", [state, request = std::move(request), sink = std::move(sink)]() mutable { run(state, request, std::move(sink)); });
    } catch (const std::exception& e) {
        // No thread to run on (the process is out of threads): the request fails like any other.
        HttpError error{CURLE_FAILED_INIT, std::string("no worker thread: ") + e.what()};
        RunLoop::main().post([state, error] {
            state->deliver(&HttpConnectionEvents::onError, error);
            state->end();
        });
    }
    return connection;
}

std::shared_ptr<HttpConnection> HttpConnection::fetch(HttpRequest request, std::function<void(HttpBody body)> onBody,
    std::function<void(const HttpError& error)> onError)
{
    // Every event runs on the main thread, so the gathered body needs no lock.
    auto body = std::make_shared<HttpBody>();
    HttpConnectionEvents events;
    events.onData = [body](const HttpBody& chunk) { body->insert(body->end(), chunk.begin(), chunk.end()); };
    // onFinish runs at most once, so the gathered body can be moved out. The copy of the callback
    // made by deliver() shares the same body through the pointer.
    events.onFinish = [body, onBody = std::move(onBody)] { onBody(std::move(*body)); };
    events.onError = std::move(onError);
    return start(std::move(request), std::move(events));
}

HttpConnection::HttpConnection(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

// A caller that ignores the result of start() therefore cancels its request at once.
HttpConnection::~HttpConnection()
{
    cancel();
}

// The destructor also comes here for requests that are already over, and those log nothing. The
// worker sees the flag at its next curl callback, while tasks already posted find it set and
// deliver nothing.
void HttpConnection::cancel()
{
    if (!m_state->ended && !m_state->cancelled)
        Log::debug("request cancelled");
    m_state->cancelled = true;
    m_state->end();
}

// This stays true after the transfer itself is done, until the closing task has run. Inside
// onFinish and onError it is normally still true, since end() follows them.
bool HttpConnection::isRunning() const
{
    return !m_state->cancelled && !m_state->ended;
}

}
