/*
 * Seeds one object through the store tools, then sends a table of signed and unsigned requests
 * over HTTP and checks the status and CORS headers of each answer. The asynchronous client is
 * turned into a blocking call, so the cases run one after another in table order. At the end the
 * seeded object is read back, to show that the refused write left it alone.
 */
#include "store/LocalStore.h"
#include "store/StoreTools.h"

#include "engine/net/HttpClient.h"
#include "engine/net/S3Client.h"
#include "engine/net/SigV4Signer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Blocks on the future until the client's callback delivers the response. The callback must come
// exactly once: without it get() waits for ever, and a second set_value throws.
HttpResponse Send(engine::HttpClient& http, HttpRequest request) {
    std::promise<HttpResponse> promise;
    std::future<HttpResponse> future = promise.get_future();
    http.Send(std::move(request),
              [&promise](HttpResponse response) { promise.set_value(std::move(response)); });
    return future.get();
}

} // namespace

// The page reads every answer of the bucket, refusals and misses too, as on a bucket whose CORS
// configuration allows its origin: without the headers the browser hides the answer, and the page
// takes a missing configuration or a refused key for a store it cannot reach.
TEST(StoreCorsTest, EveryAnswerCarriesThePagesOrigin) {
    const std::string folder = "cors-" + std::to_string(::getpid()) + "/";
    const std::string config = "config/" + folder + "remote.json";
    store_tools::Put(config, R"({"ads_cooldown": 42})");
    struct Case {
        const char* What;
        const char* Method;
        std::string Key;
        const char* Secret; // nullptr: unsigned
        long Status;
    };
    const std::string secret = LocalStore::Get("S3_SECRET_KEY");
    const Case cases[] = {
        {"the public configuration", "GET", config, nullptr, 200},
        {"a batch the game adds", "PUT", "analytics/" + folder + "0123456789abcdef-1.jsonl", secret.c_str(),
         200},
        {"the launch check of a missing configuration", "HEAD", config + ".none", secret.c_str(), 404},
        {"the game's key writing the configuration", "PUT", config, secret.c_str(), 403},
        {"a wrong secret", "HEAD", config, "not-the-secret", 403},
        {"a listing by anyone", "GET", "", nullptr, 403},
    };
    const std::string bucket = LocalStore::Get("S3_ENDPOINT") + "/" + LocalStore::Get("S3_BUCKET");
    engine::HttpClient http;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        HttpRequest request;
        request.Method = c.Method;
        // An empty key leaves the bare bucket URL, which makes the GET a listing.
        request.Url = bucket + (c.Key.empty() ? "" : "/" + engine::S3Client::EncodeKey(c.Key));
        request.Headers.emplace_back("Origin", "http://127.0.0.1:8000");
        if (request.Method == "PUT") {
            request.Body = "{}\n";
            request.Headers.emplace_back("Content-Type", "application/json");
        }
        // Signing comes after the body and headers are set, because a SigV4 signature is computed
        // from the request's contents.
        if (c.Secret)
            engine::SigV4Signer(LocalStore::Get("S3_ACCESS_KEY"), c.Secret, LocalStore::Get("S3_REGION"))
                .Sign(request, std::chrono::system_clock::now());
        const HttpResponse response = Send(http, request);
        // No answer at all ends the test, while a wrong status or header lets the remaining cases
        // run.
        ASSERT_TRUE(response.Answered()) << response.Message;
        EXPECT_EQ(response.Status, c.Status) << response.Body;
        EXPECT_EQ(response.Header("access-control-allow-origin"), "*");
        // Lowered before the search, so that "ETag" matches "etag" too.
        std::string exposed = response.Header("access-control-expose-headers");
        for (char& ch : exposed)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(exposed.find("etag"), std::string::npos) << exposed;
    }
    // The refused PUT carried "{}\n", so the old text proves it was not stored.
    EXPECT_EQ(store_tools::Get(config), R"({"ads_cooldown": 42})");
}
