#pragma once

#include "engine/net/HttpRequest.h"

#include <chrono>
#include <string>

namespace engine {

// AWS Signature Version 4, the one signing path of every HTTP backend (curl on the desktop, the
// browser's fetch in the page): the signature covers the method, the path and query as the URL
// carries them (already percent-encoded), the host and every header of the request but those a
// client or proxy may change on the way (user-agent, expect), and the payload's SHA-256 in
// x-amz-content-sha256. The secret never leaves the signer; the signature is no secret.
class SigV4Signer {
public:
    // What a signature is made of, step by step.
    struct Parts {
        std::string CanonicalRequest;
        std::string StringToSign;
        std::string Signature;
        std::string Authorization;
    };

    SigV4Signer(std::string accessKey, std::string secretKey, std::string region, std::string service = "s3");

    // Sets x-amz-date to the time given (UTC), x-amz-content-sha256 to the body's hash when the
    // request has none, and Authorization, replacing an earlier signature's headers.
    void Sign(HttpRequest& request, std::chrono::system_clock::time_point now) const;
    // The signature of the request as it stands, dated by its x-amz-date header.
    Parts Compute(const HttpRequest& request) const;

    // "20260131T123456Z".
    static std::string AmzDate(std::chrono::system_clock::time_point now);
    static std::string Sha256Hex(const std::string& bytes);

private:
    std::string m_AccessKey;
    std::string m_SecretKey;
    std::string m_Region;
    std::string m_Service;
};

} // namespace engine
