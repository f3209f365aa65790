#include "app/model/Support/HttpUploadFileManager.h"

#include "app/model/Support/MultipartForm.h"

#include "platform/base/DeviceIdentifier.h"
#include "common/PercentEncoding.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpConnection.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

// How much of an answer goes to the debug log.
constexpr std::size_t loggedAnswerCodePoints = 2000;

std::string lowered(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

platform::HttpBody readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    platform::HttpBody bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return {};
    return bytes;
}

platform::HttpBody partBytes(const std::string& name, const HttpParameter& value)
{
    switch (value.kind()) {
    case HttpParameter::Kind::Text:
        return platform::HttpBody(value.text().begin(), value.text().end());
    case HttpParameter::Kind::File: {
        auto bytes = readFile(value.path());
        if (bytes.empty())
            platform::Log::debug("form part " + name + ": file unreadable or empty, sent without bytes");
        return bytes;
    }
    case HttpParameter::Kind::Image:
        if (!value.image()) {
            platform::Log::debug("form part " + name + ": no image, sent without bytes");
            return {};
        }
        return value.image()->encodeJPEG(1.0);
    }
    return {};
}

void logAnswer(const std::optional<platform::HttpBody>& body)
{
    if (!platform::Log::writesDebug())
        return;
    if (!body) {
        platform::Log::debug("answer: none");
        return;
    }
    std::string text(body->begin(), body->end());
    // Checked whole, before cutting, so that a cut cannot leave part of a secret behind.
    if (platform::Log::containsSecret(text)) {
        platform::Log::debug("answer: [holds a secret, left out]");
        return;
    }
    bool cut = platform::text::length(text) > loggedAnswerCodePoints;
    platform::Log::debug("answer (" + std::to_string(body->size()) + " bytes): " + platform::text::cut(text, loggedAnswerCodePoints) + (cut ? "..." : ""));
}

platform::HttpRequest postRequest(const std::string& address, platform::HttpBody formData)
{
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = address;
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + HttpUploadFileManager::generateBoundaryString()}};
    request.body = std::move(formData);
    return request;
}

std::optional<platform::HttpBody> performLogged(const platform::HttpRequest& request)
{
    auto body = platform::HttpClient::perform(request);
    logAnswer(body);
    return body;
}

}

std::optional<platform::HttpBody> HttpUploadFileManager::HttpGet(const std::string& url)
{
    auto address = smartURLForString(url);
    if (!address) {
        platform::Log::debug("GET refused: unusable address");
        return std::nullopt;
    }
    platform::HttpRequest request;
    request.url = *address;
    return performLogged(request);
}

std::optional<platform::HttpBody> HttpUploadFileManager::HttpPost(const std::string& url, const HttpParameterMap& params)
{
    auto address = smartURLForString(url);
    if (!address) {
        platform::Log::debug("POST refused: unusable address");
        return std::nullopt;
    }
    return performLogged(postRequest(*address, generateFormData(params)));
}

std::optional<platform::HttpBody> HttpFormPoster::post(platform::HttpBody formData)
{
    if (!m_made) {
        m_made = true;
        if (auto address = HttpUploadFileManager::smartURLForString(m_url))
            m_request = postRequest(*address, {});
    }
    if (!m_request) {
        platform::Log::debug("POST refused: unusable address");
        return std::nullopt;
    }
    m_request->body = std::move(formData);
    return performLogged(*m_request);
}

std::string HttpUploadFileManager::generateBoundaryString()
{
    return platform::DeviceIdentifier::get();
}

platform::HttpBody HttpUploadFileManager::generateFormData(const HttpParameterMap& params)
{
    const std::string boundary = generateBoundaryString();
    // The texts' size and the parts' framing, so the body is made in one piece.
    std::size_t size = boundary.size() + 8;
    for (auto& [name, value] : params)
        size += MultipartForm::textPartOverhead(boundary) + name.size() + 64 + (value.kind() == HttpParameter::Kind::Text ? value.text().size() : 0);
    MultipartForm form(boundary, size);
    for (auto& [name, value] : params) {
        if (value.kind() == HttpParameter::Kind::Text) {
            form.addText(name, value.text());
            continue;
        }
        std::string fileName = value.kind() == HttpParameter::Kind::File ? value.path().filename().string() : name;
        form.addBytes(name, fileName, partBytes(name, value));
    }
    return form.finish();
}

namespace {

std::optional<std::string> usableAddress(const std::string& text)
{
    std::string s = platform::text::trimmed(text);
    if (s.empty())
        return std::nullopt;
    auto separator = s.find("://");
    if (separator == std::string::npos) {
        s = "http://" + s;
    } else {
        std::string scheme = lowered(s.substr(0, separator));
        if (scheme != "http" && scheme != "https")
            return std::nullopt;
    }
    // Characters with a meaning in addresses, and escapes already there, stay as written.
    const std::string encoded = velnor::common::percent::encode(s, { .keepReserved = true, .keepEscapes = true });
    if (!platform::HttpClient::isUsableAddress(encoded))
        return std::nullopt;
    return encoded;
}

}

std::optional<std::string> HttpUploadFileManager::smartURLForString(const std::string& text)
{
    // An upload run asks for the same address once per row: the last answer is kept.
    thread_local std::optional<std::pair<std::string, std::optional<std::string>>> last;
    if (last && last->first == text)
        return last->second;
    auto address = usableAddress(text);
    last.emplace(text, address);
    return address;
}

std::string HttpUploadFileManager::percentEncode(std::string_view value)
{
    return velnor::common::percent::encode(value);
}

std::string HttpUploadFileManager::buildQuery(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string query;
    for (auto& [name, value] : pairs) {
        if (!query.empty())
            query += '&';
        query += percentEncode(name) + '=' + percentEncode(value);
    }
    return query;
}

void HttpUploadFileManagerDelegate::HttpUploadFileManagerDidFinishSpooled(const platform::BodySpool& answer)
{
    platform::HttpBody body;
    answer.read([&body](std::string_view piece) {
        body.insert(body.end(), piece.begin(), piece.end());
        return true;
    });
    HttpUploadFileManagerDidFinish(body);
}

std::shared_ptr<HttpUploadFileManager> HttpUploadFileManager::initWithURL(const std::string& url, const HttpParameterMap& params)
{
    std::shared_ptr<HttpUploadFileManager> manager(new HttpUploadFileManager());
    manager->m_self = manager;
    manager->start(url, params, false);
    return manager;
}

std::shared_ptr<HttpUploadFileManager> HttpUploadFileManager::initSpooledWithURL(const std::string& url, const HttpParameterMap& params, SpoolAdmission admits)
{
    std::shared_ptr<HttpUploadFileManager> manager(new HttpUploadFileManager());
    manager->m_self = manager;
    manager->start(url, params, true, std::move(admits));
    return manager;
}

HttpUploadFileManager::~HttpUploadFileManager()
{
    if (m_connect)
        m_connect->cancel();
}

void HttpUploadFileManager::start(const std::string& url, const HttpParameterMap& params, bool spooled, SpoolAdmission admits)
{
    m_upThis = m_upFromNow = m_upTotal = 0;
    m_receiveThis = m_receiveFromNow = m_receiveTotal = 0;
    if (m_connect)
        m_connect->cancel();
    m_connect.reset();
    m_data.clear();
    m_spool.reset();
    m_finish = false;

    std::weak_ptr<HttpUploadFileManager> weak = m_self;
    // Reported from the loop, so that the caller has set the delegate by then.
    auto failLater = [weak](platform::HttpError error) {
        platform::RunLoop::main().post([weak, error] {
            if (auto self = weak.lock())
                self->fail(error);
        });
    };
    auto address = smartURLForString(url);
    if (!address) {
        platform::Log::debug("POST refused: unusable address");
        failLater({platform::HttpError::BadAddress, "unusable address"});
        return;
    }
    platform::HttpConnectionEvents events;
    if (spooled) {
        std::string problem;
        m_spool = platform::BodySpool::create(platform::Paths::documents(), &problem, SpoolKeepsFreeBytes);
        if (!m_spool) {
            platform::Log::error("POST not sent: " + problem);
            failLater({platform::HttpError::NotKept, problem});
            return;
        }
        // How far the answer is, told on the main loop now and then (not for every chunk).
        auto arrived = std::make_shared<std::atomic<std::int64_t>>(0);
        auto told = std::make_shared<std::atomic<std::int64_t>>(0);
        events.bodySink = [spool = m_spool, admits = std::move(admits), arrived, told, weak](std::string_view chunk) {
            if (admits && !admits(chunk))
                return false;
            if (!spool->append(chunk)) {
                platform::Log::error("answer not kept: " + spool->problem());
                return false;
            }
            const std::int64_t soFar = *arrived += static_cast<std::int64_t>(chunk.size());
            if (soFar - *told >= SpooledProgressStep) {
                *told = soFar;
                platform::RunLoop::main().post([weak, soFar] {
                    if (auto self = weak.lock())
                        self->spooled(soFar);
                });
            }
            return true;
        };
    } else {
        m_data.reserve(2048);
    }

    events.onResponse = [weak](std::int64_t expected, const std::string& finalAddress) {
        if (auto self = weak.lock(); self && !self->m_finish) {
            self->m_receiveTotal = expected;
            platform::Log::debug("answer length " + std::to_string(expected) + " from " + finalAddress);
        }
    };
    events.onSent = [weak](std::int64_t thisStep, std::int64_t soFar, std::int64_t total) {
        if (auto self = weak.lock())
            self->sent(thisStep, soFar, total);
    };
    events.onData = [weak](const platform::HttpBody& chunk) {
        if (auto self = weak.lock())
            self->received(chunk);
    };
    events.onFinish = [weak] {
        if (auto self = weak.lock())
            self->finish();
    };
    events.onError = [weak](const platform::HttpError& error) {
        if (auto self = weak.lock())
            self->fail(error);
    };
    m_connect = platform::HttpConnection::start(postRequest(*address, generateFormData(params)), std::move(events));
}

void HttpUploadFileManager::sent(std::int64_t thisStep, std::int64_t soFar, std::int64_t total)
{
    if (m_finish)
        return;
    m_upThis = thisStep;
    m_upFromNow = soFar;
    m_upTotal = total;
    if (auto d = delegate())
        d->HttpUploadFileManagerUpData(thisStep, soFar, total);
}

void HttpUploadFileManager::received(const platform::HttpBody& chunk)
{
    if (m_finish)
        return;
    m_data.insert(m_data.end(), chunk.begin(), chunk.end());
    auto length = static_cast<std::int64_t>(chunk.size());
    m_receiveFromNow += length;
    m_receiveThis = length;
    if (auto d = delegate())
        d->HttpUploadFileManagerReceiveData(length, m_receiveFromNow, m_receiveTotal);
}

void HttpUploadFileManager::spooled(std::int64_t soFar)
{
    if (m_finish || soFar <= m_receiveFromNow)
        return;
    m_receiveThis = soFar - m_receiveFromNow;
    m_receiveFromNow = soFar;
    if (auto d = delegate())
        d->HttpUploadFileManagerReceiveData(m_receiveThis, m_receiveFromNow, m_receiveTotal);
}

void HttpUploadFileManager::finish()
{
    if (m_finish)
        return;
    platform::Log::debug("didFinishLoading");
    if (m_spool)
        platform::Log::debug("answer (" + std::to_string(m_spool->size()) + " bytes, kept in a file)");
    else
        logAnswer(m_data);
    if (auto d = delegate()) {
        // Held here: a delegate that stops the request drops the manager's copy.
        if (auto spool = m_spool)
            d->HttpUploadFileManagerDidFinishSpooled(*spool);
        else
            d->HttpUploadFileManagerDidFinish(m_data);
    }
    m_finish = true;
    stop();
}

void HttpUploadFileManager::fail(const platform::HttpError& error)
{
    if (m_finish)
        return;
    platform::Log::debug("request failed: " + error.message);
    if (auto d = delegate())
        d->HttpUploadFileManagerError(error);
    m_finish = true;
    stop();
}

void HttpUploadFileManager::stop()
{
    if (m_connect)
        m_connect->cancel();
    m_connect.reset();
    m_data.clear();
    m_data.shrink_to_fit();
    m_spool.reset();
    m_finish = true;
    // Released last: this may be the final reference, and the object must outlive the calls above.
    auto keep = std::move(m_self);
}
