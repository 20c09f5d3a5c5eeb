/*
 * Builds path-style S3 requests, signs those that need it and turns each HTTP answer into an
 * S3Result. The public methods form a request with Request or Get and pass it to Send, which
 * checks the settings, signs and queues it on the shared HttpClient. When the answer comes,
 * ResultOf maps the transport error or the status to an outcome before the caller's completion
 * runs. Headers must be in place before Send, or the signature would not cover them.
 */
#include "engine/net/S3Client.h"

#include "engine/net/SigV4Signer.h"

#include <chrono>

namespace engine {

namespace {

// The text between <Tag> and </Tag> in the store's XML error body.
std::string XmlField(const std::string& body, const std::string& tag) {
    // Takes the first opening tag without attributes and copies the raw text up to its closing
    // tag, entities left undecoded. If either tag is missing the field is empty, which ResultOf
    // leaves out of its message.
    const std::string open = "<" + tag + ">";
    const size_t start = body.find(open);
    if (start == std::string::npos)
        return {};
    const size_t end = body.find("</" + tag + ">", start);
    if (end == std::string::npos)
        return {};
    return body.substr(start + open.size(), end - start - open.size());
}

// The size check keeps a lone quote from counting as both ends. A weak tag such as W/"abc" does
// not start with a quote and stays whole.
std::string Unquoted(std::string etag) {
    if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"')
        etag = etag.substr(1, etag.size() - 2);
    return etag;
}

// Redirects are not followed, so a 301 ends as ServerError just like a 400 or a 503.
S3Outcome OutcomeOfStatus(long status) {
    if (status >= 200 && status < 300)
        return S3Outcome::Ok;
    if (status == 304)
        return S3Outcome::NotModified;
    if (status == 404)
        return S3Outcome::NotFound;
    if (status == 401 || status == 403)
        return S3Outcome::Denied;
    return S3Outcome::ServerError;
}

S3Outcome OutcomeOfError(HttpError error) {
    switch (error) {
    case HttpError::CouldNotConnect:
        return S3Outcome::Unreachable;
    case HttpError::TimedOut:
        return S3Outcome::TimedOut;
    case HttpError::TooLarge:
        return S3Outcome::TooLarge;
    case HttpError::Cancelled:
        return S3Outcome::Cancelled;
    // Takes in Tls and Other; ResultOf asks only about unanswered requests, so None does not get
    // here.
    default:
        return S3Outcome::Failed;
    }
}

} // namespace

S3Client::S3Client(S3Settings settings, std::shared_ptr<HttpClient> http)
    : m_Settings(std::move(settings)), m_Http(std::move(http)) {
    // Request puts its own '/' after the endpoint, so a slash kept here would double it and change
    // the path that is signed and sent.
    while (!m_Settings.Endpoint.empty() && m_Settings.Endpoint.back() == '/')
        m_Settings.Endpoint.pop_back();
}

std::string S3Client::Sha256Hex(const std::string& bytes) {
    return SigV4Signer::Sha256Hex(bytes);
}

std::string S3Client::EncodeKey(const std::string& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The bytes must be unsigned: a negative char shifted right would index outside kHex. A space
    // (0x20) becomes %20, '=' becomes %3D, and a two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : key) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

S3Result S3Client::ResultOf(const HttpResponse& response) {
    S3Result result;
    if (!response.Answered()) {
        result.Outcome = OutcomeOfError(response.Error);
        result.Message = response.Message;
        return result;
    }
    result.Status = response.Status;
    result.Outcome = OutcomeOfStatus(response.Status);
    // Read before the success check, so a 304 or an error that carries an ETag reports it too.
    result.ETag = Unquoted(response.Header("etag"));
    if (result.Ok()) {
        result.Body = response.Body;
        return result;
    }
    // The answer to a HEAD has no body, so both fields are empty and the message is just "HTTP
    // 404"; with a body it reads like "HTTP 403 AccessDenied: Access Denied".
    const std::string code = XmlField(response.Body, "Code");
    const std::string message = XmlField(response.Body, "Message");
    result.Message = "HTTP " + std::to_string(response.Status) + (code.empty() ? "" : " " + code) +
                     (message.empty() ? "" : ": " + message);
    return result;
}

HttpRequest S3Client::Request(const std::string& method, const std::string& key, std::string body) const {
    HttpRequest request;
    request.Method = method;
    // An empty key addresses the bucket itself, without a trailing slash; HeadBucket relies on
    // this.
    request.Url =
        m_Settings.Endpoint + "/" + EncodeKey(m_Settings.Bucket) + (key.empty() ? "" : "/" + EncodeKey(key));
    // Fractions of a millisecond are cut off: 2.5 seconds gives 2500, and the shortest timeout
    // Bind accepts, 0.001, still gives 1 rather than 0.
    request.ConnectTimeoutMs = static_cast<long>(m_Settings.ConnectTimeoutSeconds * 1000);
    request.TotalTimeoutMs = static_cast<long>(m_Settings.TotalTimeoutSeconds * 1000);
    request.Body = std::move(body);
    return request;
}

void S3Client::Send(HttpRequest request, bool sign, Completion done) const {
    const bool located = !m_Settings.Endpoint.empty() && !m_Settings.Bucket.empty();
    // Here done runs on the caller's thread before Send returns, so a caller must not hold a lock
    // that done takes. An unsigned request passes without keys.
    if (!m_Http || !located || (sign && !m_Settings.IsConfigured())) {
        S3Result result;
        result.Outcome = S3Outcome::NotConfigured;
        result.Message = "no endpoint, bucket or credentials are set";
        if (done)
            done(std::move(result));
        return;
    }
    // Signed last, once every header is in place, and dated now: a retry is a new request.
    if (sign)
        SigV4Signer(m_Settings.AccessKey, m_Settings.SecretKey, m_Settings.Region)
            .Sign(request, std::chrono::system_clock::now());
    // Captures only the completion, not this, and ResultOf is static, so the S3Client may be gone
    // by the time the answer arrives.
    m_Http->Send(std::move(request), [done = std::move(done)](HttpResponse response) {
        if (done)
            done(ResultOf(response));
    });
}

void S3Client::HeadBucket(Completion done) const {
    Send(Request("HEAD", "", ""), true, std::move(done));
}

void S3Client::HeadObject(const std::string& key, Completion done) const {
    Send(Request("HEAD", key, ""), true, std::move(done));
}

HttpRequest S3Client::Get(const std::string& key, size_t maxBytes, const std::string& ifNoneMatch) const {
    HttpRequest request = Request("GET", key, "");
    request.MaxResponseBytes = maxBytes;
    // S3Result holds ETags without quotes while the header needs them, so they are put back; pass
    // the ETag just as a result gave it.
    if (!ifNoneMatch.empty())
        request.Headers.emplace_back("If-None-Match", "\"" + ifNoneMatch + "\"");
    return request;
}

void S3Client::GetObject(const std::string& key, size_t maxBytes, const std::string& ifNoneMatch,
                         Completion done) const {
    Send(Get(key, maxBytes, ifNoneMatch), true, std::move(done));
}

void S3Client::GetPublicObject(const std::string& key, size_t maxBytes, const std::string& ifNoneMatch,
                               Completion done) const {
    Send(Get(key, maxBytes, ifNoneMatch), false, std::move(done));
}

void S3Client::PutObject(const std::string& key, std::string body, const std::string& contentType,
                         Completion done) const {
    HttpRequest request = Request("PUT", key, std::move(body));
    // Added before Send so that the signature covers the content type as well.
    request.Headers.emplace_back("Content-Type",
                                 contentType.empty() ? "application/octet-stream" : contentType);
    Send(std::move(request), true, std::move(done));
}

} // namespace engine
