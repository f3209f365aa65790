// A small request's round trip (the video list: no password hash to compute) on a kept-alive connection while many clients hold connections open with
// half a request head each (one loopback address per slow client).

#include "tests/backend/RawConnection.h"
#include "tests/backend/TestClient.h"
#include "tests/support/BackendProcess.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

velnor::test::BackendProcess& backend()
{
    static velnor::test::BackendProcess process;
    static bool registered = process.registerAccount("mum@example.com", "pw", "mum") == 1;
    if (!registered)
        throw std::runtime_error("cannot register the benchmark account");
    return process;
}

void BM_SmallRequestWhileSlowClientsHangOn(benchmark::State& state)
{
    std::vector<std::unique_ptr<velnor::test::RawConnection>> slow;
    for (int i = 0; i < state.range(0); ++i) {
        slow.push_back(std::make_unique<velnor::test::RawConnection>(backend().port(), "127.0.1." + std::to_string(1 + i % 250)));
        slow.back()->send("POST /data/UploadBabyActivity.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le");
    }
    velnor::test::TestClient client;
    std::string url = backend().accountBase() + "video.action?pagenum=1&pagesize=200";
    for (auto _ : state) {
        if (client.get(url).body.find("code=\"1\"") == std::string::npos) {
            state.SkipWithError("video list refused");
            break;
        }
    }
}
BENCHMARK(BM_SmallRequestWhileSlowClientsHangOn)->Arg(0)->Arg(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

}
