#pragma once

#include "tests/backend/TestClient.h"
#include "tests/backend/XmlAnswer.h"
#include "tests/support/BackendProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velnor::test {

// A fresh backend per test with one registered account and a client on it.
class BackendFixture : public ::testing::Test {
protected:
    static constexpr const char* kEmail = "mum@example.com";
    static constexpr const char* kPassword = "p&ss=w+rd#1";

    void SetUp() override
    {
        backend = std::make_unique<BackendProcess>();
        ASSERT_EQ(backend->registerAccount(kEmail, kPassword, "mum"), 1);
    }

    TestClient::Reply data(const std::string& endpoint, const FormParts& parts)
    {
        return client.postForm(backend->dataBase() + endpoint, parts);
    }

    // A JPEG as far as the servers look: the start and end markers around some bytes.
    static std::string jpeg(const std::string& filler = "picture")
    {
        return std::string("\xFF\xD8\xFF\xE0", 4) + filler + std::string("\xFF\xD9", 2);
    }

    std::unique_ptr<BackendProcess> backend;
    TestClient client;
};

}
