#pragma once

#include "engine/net/HttpClient.h"
#include "engine/net/S3Result.h"
#include "engine/net/S3Settings.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The S3 requests the game needs, path-style and signed with AWS Signature V4 (SigV4Signer), each
// with the payload's SHA-256 in x-amz-content-sha256. Completions run where the HTTP client runs
// them, on its worker thread or, in the page, on the main thread outside the frame (hand them to
// MainThreadQueue before touching game state). Object keys
// are percent-encoded here; pass them plain ("analytics/dt=2026-01-31/a-1.jsonl").
class S3Client {
public:
    using Completion = std::function<void(S3Result)>;

    S3Client(S3Settings settings, std::shared_ptr<HttpClient> http);

    const S3Settings& Settings() const { return m_Settings; }

    // Ok when the bucket exists and the keys are accepted (a key that may list the bucket).
    void HeadBucket(Completion done) const;
    // Ok when the object exists and the keys may read it; its ETag, no body.
    void HeadObject(const std::string& key, Completion done) const;
    // The object's bytes and ETag; with ifNoneMatch set to its current ETag, NotModified instead.
    void GetObject(const std::string& key, size_t maxBytes, const std::string& ifNoneMatch,
                   Completion done) const;
    // GetObject of a public-read object, unsigned: needs no keys, only the endpoint and bucket.
    void GetPublicObject(const std::string& key, size_t maxBytes, const std::string& ifNoneMatch,
                         Completion done) const;
    // Stores the bytes under the key (replacing what was there); the result carries the ETag.
    void PutObject(const std::string& key, std::string body, const std::string& contentType,
                   Completion done) const;

    // The SHA-256 of the bytes in lower-case hex.
    static std::string Sha256Hex(const std::string& bytes);
    // Percent-encodes everything but unreserved characters and '/'.
    static std::string EncodeKey(const std::string& key);
    // The result of one answered or failed request.
    static S3Result ResultOf(const HttpResponse& response);

private:
    HttpRequest Request(const std::string& method, const std::string& key, std::string body) const;
    HttpRequest Get(const std::string& key, size_t maxBytes, const std::string& ifNoneMatch) const;
    // Unsigned requests carry no keys: for public-read objects.
    void Send(HttpRequest request, bool sign, Completion done) const;

    S3Settings m_Settings;
    std::shared_ptr<HttpClient> m_Http;
};

} // namespace engine
