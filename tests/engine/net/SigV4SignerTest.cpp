/*
 * Checks request signing for S3 against botocore, which serves as the reference. Requests are
 * signed here at a fixed time, and the same unsigned requests, with date, keys and region, are
 * written to a JSON file for a Python script that signs them too. Its output is then compared step
 * by step, from the canonical request to the final header. Another test signs one request twice
 * and checks that nothing of the first signature is left.
 */
#include "engine/net/SigV4Signer.h"
#include "engine/net/S3Client.h"
#include "support/CommandOutput.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using engine::HttpRequest;
using engine::SigV4Signer;

struct Case {
    const char* Name;
    HttpRequest Request;
    const char* Region;
};

HttpRequest Request(std::string method, std::string url,
                    std::vector<std::pair<std::string, std::string>> headers, std::string body = "") {
    HttpRequest request;
    request.Method = std::move(method);
    request.Url = std::move(url);
    request.Headers = std::move(headers);
    request.Body = std::move(body);
    // The hash is taken from the body already stored in the request, so a body changed after this
    // point would no longer match its header.
    request.Headers.emplace_back("x-amz-content-sha256", SigV4Signer::Sha256Hex(request.Body));
    return request;
}

// 31 January 2026, 12:34:56 UTC.
std::chrono::system_clock::time_point Fixed() {
    // A fixed time makes the signatures repeatable, and both sides must sign with the same one.
    return std::chrono::system_clock::time_point(std::chrono::seconds(1769862896));
}

} // namespace

TEST(SigV4SignerTest, DatesTheRequestInUtc) {
    EXPECT_EQ(SigV4Signer::AmzDate(Fixed()), "20260131T123456Z");
}

// The requests the game makes, and the corners of the canonical form: botocore, the reference
// client, must come to the same canonical request and the same signature.
TEST(SigV4SignerTest, SignsAsBotocoreDoes) {
    // The name holds a space, a letter outside ASCII, a plus and a tilde, so the encoding of the
    // path is tested together with the signature.
    const std::string key = engine::S3Client::EncodeKey("analytics/dt=2026-01-31/ä b+c~1.jsonl");
    // The order of the cases matters: results from both sides are matched by index. The binary
    // body starts with a zero byte, so its length of 9 is given explicitly; otherwise the string
    // would be empty.
    const std::vector<Case> cases = {
        {"a signed HEAD of the configuration",
         Request("HEAD", "http://127.0.0.1:18100/fragmora/config/remote.json", {}), "us-east-1"},
        {"a conditional GET",
         Request("GET", "http://127.0.0.1:18100/fragmora/config/remote.json",
                 {{"If-None-Match", "\"5d41402abc4b2a76b9719d911017c592\""}}),
         "us-east-1"},
        {"a batch PUT under an encoded key",
         Request("PUT", "http://127.0.0.1:18100/fragmora/" + key, {{"Content-Type", "application/x-ndjson"}},
                 "{\"seq\":1,\"name\":\"app_open\"}\n{\"seq\":2,\"name\":\"level_start\"}\n"),
         "eu-central-1"},
        {"https on its default port, another region",
         Request("PUT", "https://s3.example.com:443/bucket/storage/a.bin",
                 {{"Content-Type", "application/octet-stream"}}, std::string("\0\1\2binary", 9)),
         "ap-southeast-2"},
        {"a query in any order, spaces to fold, a header given twice, unsigned ones",
         Request("GET", "https://s3.example.com/bucket?prefix=analytics%2F&list-type=2&a=",
                 {{"X-Custom", "  two   words  "},
                  {"x-custom", "again"},
                  {"User-Agent", "Fragmora/1.0"},
                  {"Expect", "100-continue"}}),
         "us-east-1"},
    };
    nlohmann::json input = nlohmann::json::array();
    std::vector<SigV4Signer::Parts> ours;
    for (const Case& c : cases) {
        // Sign adds headers to the request it is given, so it works on a copy and the case stays
        // unsigned for the other side.
        HttpRequest signedRequest = c.Request;
        const SigV4Signer signer("test:player", "playing/secret+key", c.Region);
        signer.Sign(signedRequest, Fixed());
        // Compute is given no time, so it runs on the request after Sign has dated it.
        ours.push_back(signer.Compute(signedRequest));
        std::string authorization;
        for (const auto& [name, value] : signedRequest.Headers)
            if (name == "Authorization")
                authorization = value;
        // Ties the header that is really sent to the parts compared with botocore below.
        EXPECT_EQ(authorization, ours.back().Authorization) << c.Name;
        input.push_back({{"method", c.Request.Method},
                         {"url", c.Request.Url},
                         {"headers", c.Request.Headers},
                         {"body", c.Request.Body},
                         {"date", SigV4Signer::AmzDate(Fixed())},
                         {"access", "test:player"},
                         {"secret", "playing/secret+key"},
                         {"region", c.Region}});
    }
    const auto file = TestDirectory("sigv4") / "requests.json";
    std::ofstream(file) << input.dump();
    int status = 0;
    // Error output is merged into the text so that a failed run explains itself in the assertion.
    // On success the script must print nothing but JSON, since the whole text is parsed.
    const std::string output =
        CommandStdout("/usr/bin/python3 '" + std::string(FRAGMORA_SOURCE_DIR) +
                          "/tests/engine/net/sigv4_botocore.py' '" + file.string() + "' 2>&1",
                      &status);
    ASSERT_EQ(status, 0) << "botocore (python3-botocore) could not sign: " << output;
    const nlohmann::json theirs = nlohmann::json::parse(output);
    // Equal sizes are required before indexing both lists in step.
    ASSERT_EQ(theirs.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // The values build on one another, so the first one that differs shows where the two sides
        // part: the canonical request feeds the string to sign, that feeds the signature, and the
        // signature goes into the header.
        EXPECT_EQ(ours[i].CanonicalRequest, theirs[i].at("canonicalRequest").get<std::string>())
            << cases[i].Name;
        EXPECT_EQ(ours[i].StringToSign, theirs[i].at("stringToSign").get<std::string>()) << cases[i].Name;
        EXPECT_EQ(ours[i].Signature, theirs[i].at("signature").get<std::string>()) << cases[i].Name;
        EXPECT_EQ(ours[i].Authorization, theirs[i].at("authorization").get<std::string>()) << cases[i].Name;
    }
}

// A request signed again (a retry) carries one date and one signature, both new.
TEST(SigV4SignerTest, SigningAgainReplacesTheEarlierSignature) {
    HttpRequest request = Request("HEAD", "http://127.0.0.1:18100/fragmora/config/remote.json", {});
    const SigV4Signer signer("test:player", "playing", "us-east-1");
    signer.Sign(request, Fixed());
    // 25 hours later it is 1 February, 13:34:56, so the day inside the signature's scope changes
    // too and not just the time.
    signer.Sign(request, Fixed() + std::chrono::hours(25));
    int dates = 0, signatures = 0;
    for (const auto& [name, value] : request.Headers) {
        // Counting the headers catches a second signing that appends instead of replacing.
        dates += name == "x-amz-date" ? 1 : 0;
        signatures += name == "Authorization" ? 1 : 0;
        if (name == "Authorization") {
            EXPECT_NE(value.find("/20260201/us-east-1/s3/aws4_request"), std::string::npos) << value;
        }
    }
    EXPECT_EQ(dates, 1);
    EXPECT_EQ(signatures, 1);
}
