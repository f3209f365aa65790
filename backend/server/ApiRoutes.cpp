/*
 * Wraps each handler registered through it in a guard before handing it to the HTTP server. For
 * every request the guard draws a fault, may answer in the handler's place, and otherwise runs the
 * handler and turns its standard exceptions into the failure answer of the route's family.
 * Handlers can therefore report a bad field by throwing.
 */
#include "backend/server/ApiRoutes.h"

#include "backend/server/Log.h"
#include "backend/server/RequestFields.h"
#include "backend/server/XmlAnswers.h"

namespace velnor::backend {

namespace {

// Pairs families with answers as failureFor in BackendServer.cpp pairs paths; the two must agree,
// or one route would fail in two formats.
std::string failureOf(ApiRoutes::Family family)
{
    return family == ApiRoutes::Family::Data ? XmlAnswers::dataFailure() : XmlAnswers::accountFailure(0);
}

// The provider fails before any body byte, so the connection closes mid-answer and the
// client sees a transfer error instead of a body.
void dropAnswer(httplib::Response& response)
{
    // After DropAfter the handler's answer is already in place. A body left here would be sent
    // instead of asking the provider, and set_content_provider would add a second Content-Type.
    response.body.clear();
    response.headers.erase("Content-Type");
    response.set_content_provider(64, "text/xml", [](size_t, size_t, httplib::DataSink&) { return false; });
}

}

void ApiRoutes::get(const std::string& pattern, Family family, httplib::Server::Handler handler)
{
    m_server.Get(pattern, guard(family, std::move(handler)));
}

void ApiRoutes::post(const std::string& pattern, Family family, httplib::Server::Handler handler)
{
    m_server.Post(pattern, guard(family, std::move(handler)));
}

// Only a reference to the fault mode is kept, so it must outlive the server's routes;
// BackendServer declares m_faults before m_server and so destroys it later.
httplib::Server::Handler ApiRoutes::guard(Family family, httplib::Server::Handler handler)
{
    // The route outlives this registrar: it holds the fault mode itself.
    FaultMode& faults = m_faults;
    return [&faults, family, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        // Drawn once per request; the configured delay is slept here too, on the thread that
        // serves the request.
        auto fault = faults.next();
        switch (fault) {
        case FaultMode::Fault::Refuse:
            Log::info("fault: refused " + request.path);
            response.set_content(failureOf(family), XmlAnswers::kContentType);
            return;
        case FaultMode::Fault::Html:
            Log::info("fault: HTML page for " + request.path);
            response.set_content("<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                                 "<body><h1>Bad Gateway</h1><p>The proxy could not reach the server.</p></body></html>",
                "text/html; charset=utf-8");
            return;
        case FaultMode::Fault::Drop:
            Log::info("fault: dropped " + request.path);
            dropAnswer(response);
            return;
        case FaultMode::Fault::DropAfter:
        case FaultMode::Fault::None:
            break;
        }
        try {
            handler(request, response);
        } catch (const BrokenForm& error) {
            Log::info(request.path + ": " + error.what());
            // A status of 400 or more also makes GuardedHttpServer close the connection after the
            // answer; the two catches below leave the status alone.
            response.status = 400;
            response.set_content(failureOf(family), XmlAnswers::kContentType);
        } catch (const FieldError& error) {
            Log::info(request.path + ": " + error.what());
            response.set_content(failureOf(family), XmlAnswers::kContentType);
        } catch (const std::exception& error) {
            Log::info(request.path + ": failed: " + error.what());
            response.set_content(failureOf(family), XmlAnswers::kContentType);
        }
        // Stands after the try block, so the failure answer of a handler that threw is dropped as
        // well.
        if (fault == FaultMode::Fault::DropAfter) {
            Log::info("fault: carried out, answer dropped " + request.path);
            dropAnswer(response);
        }
    };
}

}
