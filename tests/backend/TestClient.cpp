/*
 * Sends GET and POST requests through one libcurl handle and gathers each answer in a Reply. Both
 * kinds set their method on the handle and then go through perform(), which sets the address,
 * headers and target for the body. Options stay on the handle between requests, so pointers to a
 * request's own data are replaced or cleared.
 */
#include "tests/backend/TestClient.h"

#include <curl/curl.h>

namespace velnor::test {

namespace {

// libcurl takes a return value other than the number of bytes offered as a failure and aborts the
// transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}

TestClient::TestClient()
    : m_curl(curl_easy_init())
{
}

TestClient::~TestClient()
{
    curl_easy_cleanup(m_curl);
}

// Each part opens with two dashes and the boundary, and a blank line parts its headers from its
// value. Names and values go in unescaped, so a value must not contain the boundary line.
std::string TestClient::multipart(const FormParts& parts, const std::string& boundary)
{
    std::string body;
    for (const auto& part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.filename.empty())
            body += "; filename=\"" + part.filename + "\"\r\nContent-Type: application/octet-stream";
        body += "\r\n\r\n" + part.value + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

std::string TestClient::encode(const std::string& value)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps the table index in range for bytes from 0x80 up: 0xE8 gives 14 and
    // 8, so %E8.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

TestClient::Reply TestClient::perform(const std::string& url, const std::vector<std::string>& headers)
{
    Reply reply;
    curl_slist* list = nullptr;
    for (const auto& header : headers)
        list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    CURLcode rc = curl_easy_perform(m_curl);
    curl_slist_free_all(list);
    // The handle would otherwise keep a pointer to the list just freed.
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
    reply.ok = rc == CURLE_OK;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // The text belongs to the handle and is null when the answer names no type, so it is copied
    // here.
    char* type = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &type);
    reply.contentType = type ? type : "";
    return reply;
}

TestClient::Reply TestClient::get(const std::string& url, const std::vector<std::string>& headers)
{
    // Puts the handle back to GET after an earlier POST.
    curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
    return perform(url, headers);
}

TestClient::Reply TestClient::postForm(const std::string& url, const FormParts& parts)
{
    return post(url, std::string("multipart/form-data; boundary=") + kBoundary, multipart(parts));
}

TestClient::Reply TestClient::post(const std::string& url, const std::string& contentType, const std::string& body,
    const std::vector<std::string>& headers)
{
    std::vector<std::string> all = headers;
    all.push_back("Content-Type: " + contentType);
    // A name without a value removes the header. libcurl could otherwise announce a large body
    // with Expect: 100-continue and wait before sending it.
    all.push_back("Expect:");
    curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
    // libcurl does not copy this body, so it must live until perform() returns; the pointer is
    // cleared afterwards. The explicit size lets pictures with zero bytes through whole.
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    Reply reply = perform(url, all);
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, nullptr);
    return reply;
}

}
