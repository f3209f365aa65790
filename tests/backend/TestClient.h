#pragma once

#include <string>
#include <vector>

typedef void CURL;

namespace velnor::test {

struct FormPart {
    std::string name;
    std::string value;
    std::string filename; // non-empty: sent as a file part
};
using FormParts = std::vector<FormPart>;

// A small HTTP client for the backend tests: one libcurl handle, so requests reuse one
// kept-alive connection the way the app's do. Bodies are built byte for byte as the app
// builds them.
class TestClient {
public:
    struct Reply {
        bool ok = false;   // an answer arrived
        long status = 0;
        std::string body;
        std::string contentType;
    };

    static constexpr const char* kBoundary = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";

    TestClient();
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    Reply get(const std::string& url, const std::vector<std::string>& headers = {});
    Reply postForm(const std::string& url, const FormParts& parts);
    Reply post(const std::string& url, const std::string& contentType, const std::string& body,
        const std::vector<std::string>& headers = {});

    static std::string multipart(const FormParts& parts, const std::string& boundary = kBoundary);
    // Percent-encoding of a query value: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
    static std::string encode(const std::string& value);

private:
    Reply perform(const std::string& url, const std::vector<std::string>& headers);

    CURL* m_curl = nullptr;
};

}
