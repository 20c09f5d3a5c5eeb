/*
 * Checks the S3 client request by request against the local store and against servers that hang,
 * fail or are not there, down to the outcome each case is given. Requests are asynchronous: a
 * completion on the HTTP client's worker thread fulfils a promise, and the test thread blocks on
 * its future. Most tests share one HTTP client through the fixture. Those that shut the HTTP
 * client down or give up its last reference make their own, as they would otherwise take it away
 * from the others.
 */
#include "store/LocalStore.h"
#include "store/MisbehavingServer.h"

#include "engine/net/S3Client.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>

using engine::S3Client;
using engine::S3Outcome;
using engine::S3Result;

namespace {

// Gives two lowercase hex digits per byte, so 0x0a becomes "0a". The store's ETag for an object
// put in one request has this form, and the two can be compared as text.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two digits and the terminating zero.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Runs one request of the client and waits for its completion (which arrives on the worker thread).
template <typename Start>
S3Result Wait(Start start) {
    // The promise is shared because the completion is copied on its way into the client, while a
    // promise itself can only be moved. All copies then fulfil the same one.
    auto promise = std::make_shared<std::promise<S3Result>>();
    auto future = promise->get_future();
    start([promise](S3Result result) { promise->set_value(std::move(result)); });
    // Blocks with no limit of its own, so it relies on the client's timeouts and on the completion
    // being called for failures too.
    return future.get();
}

class S3ClientTest : public ::testing::Test {
protected:
    // Clients differ in their settings but send through the same HTTP client.
    static S3Client Client(engine::S3Settings settings = LocalStore::AdminSettings()) {
        return S3Client(std::move(settings), m_Http);
    }
    static std::string Unique(const std::string& name) {
        return "s3client/" + std::to_string(::getpid()) + "/" + name;
    }
    // Lives as long as the test program, across all tests of the suite.
    static inline std::shared_ptr<engine::HttpClient> m_Http = std::make_shared<engine::HttpClient>();
};

} // namespace

TEST_F(S3ClientTest, PutGetAndConditionalGetRoundTripWithTheStoresMd5) {
    const S3Client client = Client();
    std::string body;
    // 3000 bytes run through all 256 byte values, zero included, so a body cut at a zero byte or
    // changed as text would show up.
    for (int i = 0; i < 3000; ++i)
        body += static_cast<char>(i % 256);
    // Keys with characters that must be encoded to be signed right.
    for (const std::string name : {"plain.bin", "dt=2026-01-31/a+b c.jsonl", "ünï/çødé~.txt"}) {
        SCOPED_TRACE(name);
        const std::string key = Unique(name);
        S3Result put =
            Wait([&](auto done) { client.PutObject(key, body, "application/octet-stream", done); });
        ASSERT_EQ(put.Outcome, S3Outcome::Ok) << put.Message;
        EXPECT_EQ(put.ETag, Md5Hex(body));

        // An empty ETag asks for the object without a condition; the cap of 1 MiB is far above its
        // 3000 bytes.
        S3Result get = Wait([&](auto done) { client.GetObject(key, 1 << 20, "", done); });
        ASSERT_EQ(get.Outcome, S3Outcome::Ok) << get.Message;
        EXPECT_EQ(get.Body, body);
        EXPECT_EQ(get.ETag, put.ETag);

        // With the current ETag the store answers that nothing changed and sends no body. Any
        // other ETag, as in the request after it, brings the whole object again.
        S3Result same = Wait([&](auto done) { client.GetObject(key, 1 << 20, put.ETag, done); });
        EXPECT_EQ(same.Outcome, S3Outcome::NotModified);
        EXPECT_TRUE(same.Body.empty());
        S3Result other = Wait([&](auto done) { client.GetObject(key, 1 << 20, "0123abcd", done); });
        EXPECT_EQ(other.Outcome, S3Outcome::Ok);
    }
}

TEST_F(S3ClientTest, RefusalsAndLimitsAreNamed) {
    const std::string key = Unique("limits.txt");
    const S3Client client = Client();
    // The object is 100 bytes long so that the caps of 99 and 100 below fall on either side of the
    // limit: a body as long as the cap still passes.
    ASSERT_TRUE(
        Wait([&](auto done) { client.PutObject(key, std::string(100, 'x'), "text/plain", done); }).Ok());

    // Each of these copies departs from working settings in one field, which ties the expected
    // outcome to that field.
    engine::S3Settings wrongSecret = LocalStore::AdminSettings();
    wrongSecret.SecretKey = "not-the-secret";
    engine::S3Settings noBucket = LocalStore::AdminSettings();
    noBucket.Bucket = "no-such-bucket-" + std::to_string(::getpid());
    engine::S3Settings noEndpoint = LocalStore::AdminSettings();
    noEndpoint.Endpoint.clear();

    struct Case {
        const char* Name;
        engine::S3Settings Settings;
        // The request is kept as a function of the client, because the client is made later from
        // the settings of the case.
        std::function<void(const S3Client&, S3Client::Completion)> Request;
        S3Outcome Expected;
    };
    const std::vector<Case> cases = {
        {"head bucket", LocalStore::AdminSettings(), [](auto& c, auto d) { c.HeadBucket(d); }, S3Outcome::Ok},
        {"head, wrong secret", wrongSecret, [](auto& c, auto d) { c.HeadBucket(d); }, S3Outcome::Denied},
        {"put, wrong secret", wrongSecret, [&](auto& c, auto d) { c.PutObject(key, "evil", "", d); },
         S3Outcome::Denied},
        {"head, missing bucket", noBucket, [](auto& c, auto d) { c.HeadBucket(d); }, S3Outcome::NotFound},
        {"get, missing key", LocalStore::AdminSettings(),
         [&](auto& c, auto d) { c.GetObject(key + ".none", 1000, "", d); }, S3Outcome::NotFound},
        {"get, body over the cap", LocalStore::AdminSettings(),
         [&](auto& c, auto d) { c.GetObject(key, 99, "", d); }, S3Outcome::TooLarge},
        {"get, body at the cap", LocalStore::AdminSettings(),
         [&](auto& c, auto d) { c.GetObject(key, 100, "", d); }, S3Outcome::Ok},
        {"no endpoint", noEndpoint, [](auto& c, auto d) { c.HeadBucket(d); }, S3Outcome::NotConfigured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const S3Client subject = Client(c.Settings);
        S3Result result = Wait([&](auto done) { c.Request(subject, done); });
        EXPECT_EQ(result.Outcome, c.Expected)
            << engine::S3OutcomeName(result.Outcome) << " " << result.Message;
        // Messages may end up in logs, so the secret must not appear in them.
        EXPECT_EQ(result.Message.find("not-the-secret"), std::string::npos);
    }
    // The refused upload left nothing behind.
    S3Result after = Wait([&](auto done) { client.GetObject(key, 1000, "", done); });
    // The refused upload would have left "evil" here instead of the 100 characters.
    EXPECT_EQ(after.Body, std::string(100, 'x'));
}

TEST_F(S3ClientTest, AStoreThatIsDownHangsOrFailsEndsEachRequestInTime) {
    MisbehavingServer hanging(LocalStore::SparePort(LocalStore::ClientHang), MisbehavingServer::Mode::Hang);
    MisbehavingServer failing(LocalStore::SparePort(LocalStore::Client500),
                              MisbehavingServer::Mode::Answer500);
    struct Case {
        const char* Name;
        int Port;
        S3Outcome Expected;
    };
    // No server is started on the first port, so connecting to it is refused at once.
    const Case cases[] = {
        {"nothing listens", LocalStore::SparePort(LocalStore::ClientNothing), S3Outcome::Unreachable},
        {"accepts, never answers", LocalStore::SparePort(LocalStore::ClientHang), S3Outcome::TimedOut},
        {"answers 500", LocalStore::SparePort(LocalStore::Client500), S3Outcome::ServerError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        engine::S3Settings settings = LocalStore::AdminSettings();
        settings.Endpoint = "http://127.0.0.1:" + std::to_string(c.Port);
        settings.ConnectTimeoutSeconds = 0.5f;
        // The hanging server accepts the connection, so the connect timeout does not apply and
        // this limit is what ends the request.
        settings.TotalTimeoutSeconds = 1;
        const S3Client client = Client(settings);
        EXPECT_EQ(Wait([&](auto done) { client.HeadBucket(done); }).Outcome, c.Expected);
        EXPECT_EQ(Wait([&](auto done) { client.PutObject("k", "body", "", done); }).Outcome, c.Expected);
    }
}

TEST_F(S3ClientTest, ShutdownCancelsTheRequestInFlightAndTheQueuedOnes) {
    MisbehavingServer hanging(LocalStore::SparePort(LocalStore::ClientShutdown),
                              MisbehavingServer::Mode::Hang);
    // Shutdown ends this HTTP client for good, so it must not be the fixture's shared one.
    auto http = std::make_shared<engine::HttpClient>();
    engine::S3Settings settings = LocalStore::AdminSettings();
    settings.Endpoint =
        "http://127.0.0.1:" + std::to_string(LocalStore::SparePort(LocalStore::ClientShutdown));
    const S3Client client(settings, http);
    std::vector<std::future<S3Result>> results;
    // The futures are collected instead of using Wait, which would block on the first request and
    // keep the other two from being sent.
    for (int i = 0; i < 3; ++i) {
        auto promise = std::make_shared<std::promise<S3Result>>();
        results.push_back(promise->get_future());
        client.HeadBucket([promise](S3Result result) { promise->set_value(std::move(result)); });
    }
    // Shutdown must meet a request that has already reached the server; without this wait all
    // three might still be queued.
    while (hanging.Connections() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    http->Shutdown();
    // A completion that was dropped rather than called would leave its future unready and fail
    // here after 5 s.
    for (auto& result : results) {
        ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(result.get().Outcome, S3Outcome::Cancelled);
    }
    EXPECT_EQ(http->Pending(), 0);
}

TEST_F(S3ClientTest, ACompletionMayDropTheLastReferenceToTheClient) {
    auto http = std::make_shared<engine::HttpClient>();
    engine::HttpRequest request;
    request.Url =
        "http://127.0.0.1:" + std::to_string(LocalStore::SparePort(LocalStore::ClientNothing)) + "/";
    std::promise<engine::HttpError> done;
    auto result = done.get_future();
    // The completion owns a reference to the client that is sending it, and is mutable so that it
    // can give that reference up.
    http->Send(request, [keep = http, &done](engine::HttpResponse response) mutable {
        keep.reset(); // the client ends here, on its own worker thread
        done.set_value(response.Error);
    });
    // From here on, while the request is running, the completion's copy is what keeps the client
    // alive.
    http.reset();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The value is set after the reset, so receiving it shows that the worker thread survived the
    // end of its own client.
    EXPECT_EQ(result.get(), engine::HttpError::CouldNotConnect);
}
