/*
 * Computes AWS Signature V4 and writes it into a request's headers. Sign sets the date and payload
 * hash headers first, then lets Compute derive the signature from the request as it stands.
 * Compute reduces the URL and headers to one canonical text, hashes it into the string to sign,
 * and signs that with a key derived from the secret. The server rebuilds the same text from what
 * it receives, so a single byte of difference in host, path, query or a signed header makes it
 * refuse the request.
 */
#include "engine/net/SigV4Signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr const char* kAlgorithm = "AWS4-HMAC-SHA256";

std::string Hex(const unsigned char* bytes, size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

// Returns the raw 32 digest bytes, not hex, because each result serves as the key of the next call
// in Compute.
std::string Hmac(const std::string& key, const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Lower(std::string text) {
    // The lambda takes an unsigned char since std::tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Leading and trailing space dropped, inner runs of space made one.
std::string Collapsed(const std::string& value) {
    std::string out;
    bool space = false;
    for (unsigned char c : value) {
        // A run of space is only remembered here and written once another character follows, so
        // trailing space never gets out; the empty check drops leading space. "  a   b " becomes
        // "a b".
        if (std::isspace(c)) {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += static_cast<char>(c);
    }
    return out;
}

struct UrlParts {
    std::string Host;
    std::string Path;
    std::string Query;
};

// The URL as sent: scheme://host[:port]/path?query; a port that is the scheme's default is not
// part of the Host header a client sends.
UrlParts Split(const std::string& url) {
    UrlParts parts;
    const size_t schemeEnd = url.find("://");
    const std::string scheme = schemeEnd == std::string::npos ? "" : Lower(url.substr(0, schemeEnd));
    const size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    // A '?' or '#' ends the host as well, so a query directly after the host is not taken for part
    // of it.
    const size_t pathStart = url.find_first_of("/?#", hostStart);
    parts.Host = Lower(
        url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart));
    // User info before the last '@' is not sent in the Host header, so it must not be signed as
    // part of the host.
    if (const size_t at = parts.Host.rfind('@'); at != std::string::npos)
        parts.Host.erase(0, at + 1);
    // The colon in the suffix matters: it keeps port 8443 from passing for 443.
    if ((scheme == "http" && parts.Host.ends_with(":80")) ||
        (scheme == "https" && parts.Host.ends_with(":443")))
        parts.Host.erase(parts.Host.rfind(':'));
    if (pathStart == std::string::npos)
        return parts;
    std::string rest = url.substr(pathStart);
    // A fragment is not sent to the server, so it is cut before the path and query are taken.
    if (const size_t hash = rest.find('#'); hash != std::string::npos)
        rest.erase(hash);
    const size_t question = rest.find('?');
    parts.Path = rest.substr(0, question);
    if (question != std::string::npos)
        parts.Query = rest.substr(question + 1);
    return parts;
}

// The query's pairs as the URL carries them, sorted by name and then value.
std::string CanonicalQuery(const std::string& query) {
    if (query.empty())
        return {};
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    // When the last pair is done, end equals the size and start moves one past it, which ends the
    // loop.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        // A name without '=' gets an empty value, and the output writes '=' after every name, as
        // the canonical form demands: "b=2&a" becomes "a=&b=2".
        pairs.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        start = end + 1;
    }
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const auto& [name, value] : pairs)
        out += (out.empty() ? "" : "&") + name + "=" + value;
    return out;
}

// Authorization is left out because it holds the signature itself; the others may be changed
// between signing and arrival, which would break the signature.
bool Unsigned(const std::string& lowerName) {
    return lowerName == "user-agent" || lowerName == "expect" || lowerName == "x-amzn-trace-id" ||
           lowerName == "authorization";
}

// The pointer leads into the request's header list, so it holds only until that list changes. The
// first match wins.
const std::string* FindHeader(const HttpRequest& request, std::string_view lowerName) {
    for (const auto& [name, value] : request.Headers)
        if (Lower(name) == lowerName)
            return &value;
    return nullptr;
}

void SetHeader(HttpRequest& request, const std::string& lowerName, std::string value) {
    // Removes every spelling of the name first, so that exactly one header with it remains.
    std::erase_if(request.Headers, [&](const auto& header) { return Lower(header.first) == lowerName; });
    request.Headers.emplace_back(lowerName, std::move(value));
}

} // namespace

SigV4Signer::SigV4Signer(std::string accessKey, std::string secretKey, std::string region,
                         std::string service)
    : m_AccessKey(std::move(accessKey)), m_SecretKey(std::move(secretKey)), m_Region(std::move(region)),
      m_Service(std::move(service)) {}

std::string SigV4Signer::AmzDate(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    // Fills the local tm, so threads that sign at the same time share no buffer. The text takes 16
    // characters and a terminator, within the 20 reserved.
    gmtime_r(&seconds, &utc);
    char text[20];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::string SigV4Signer::Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

void SigV4Signer::Sign(HttpRequest& request, std::chrono::system_clock::time_point now) const {
    // The new header is appended at the end, so an old one left here would be sent beside it.
    std::erase_if(request.Headers, [](const auto& header) { return Lower(header.first) == "authorization"; });
    SetHeader(request, "x-amz-date", AmzDate(now));
    // A hash already present is signed as it stands; after changing the body of a signed request,
    // remove this header before signing again.
    if (!FindHeader(request, "x-amz-content-sha256"))
        SetHeader(request, "x-amz-content-sha256", Sha256Hex(request.Body));
    // Must follow the two headers above, since Compute reads the date and hash from them and signs
    // both.
    Parts parts = Compute(request);
    request.Headers.emplace_back("Authorization", std::move(parts.Authorization));
}

SigV4Signer::Parts SigV4Signer::Compute(const HttpRequest& request) const {
    const UrlParts url = Split(request.Url);
    // Names in lower case, in order; a name given twice has its values joined by commas.
    std::map<std::string, std::string> headers;
    for (const auto& [name, value] : request.Headers) {
        const std::string lower = Lower(name);
        if (Unsigned(lower))
            continue;
        // A new name stores its value; a repeated one leaves the entry alone and appends below, so
        // "a" and then "b" give "a,b".
        auto [entry, added] = headers.try_emplace(lower, Collapsed(value));
        if (!added)
            entry->second += "," + Collapsed(value);
    }
    // Takes effect only when the request has no Host header of its own. Host is always signed,
    // though it is not added to the request here.
    headers.try_emplace("host", url.Host);
    std::string canonicalHeaders;
    std::string signedHeaders;
    for (const auto& [name, value] : headers) {
        canonicalHeaders += name + ":" + value + "\n";
        signedHeaders += (signedHeaders.empty() ? "" : ";") + name;
    }
    const std::string* payload = FindHeader(request, "x-amz-content-sha256");
    const std::string* date = FindHeader(request, "x-amz-date");
    // Without a date header the date and the day in the scope are empty; Sign sets the header
    // beforehand.
    const std::string amzDate = date ? *date : std::string();

    Parts parts;
    // The parts stand in a fixed order: method, path, query, headers, signed names, payload hash.
    // canonicalHeaders already ends in a newline, so the one added after it makes the blank line
    // the format requires. An empty path is signed as "/".
    parts.CanonicalRequest = request.Method + "\n" + (url.Path.empty() ? "/" : url.Path) + "\n" +
                             CanonicalQuery(url.Query) + "\n" + canonicalHeaders + "\n" + signedHeaders +
                             "\n" + (payload ? *payload : Sha256Hex(request.Body));
    // The day is the date's first eight characters: "20260131T123456Z" gives the scope
    // "20260131/us-east-1/s3/aws4_request" for that region and service.
    const std::string day = amzDate.substr(0, 8);
    const std::string scope = day + "/" + m_Region + "/" + m_Service + "/aws4_request";
    parts.StringToSign =
        std::string(kAlgorithm) + "\n" + amzDate + "\n" + scope + "\n" + Sha256Hex(parts.CanonicalRequest);
    // Works from the inside out: secret, day, region, service, then the fixed ending. The order
    // matches the scope, and the resulting key is good only for that day, region and service.
    const std::string key =
        Hmac(Hmac(Hmac(Hmac("AWS4" + m_SecretKey, day), m_Region), m_Service), "aws4_request");
    const std::string signature = Hmac(key, parts.StringToSign);
    parts.Signature = Hex(reinterpret_cast<const unsigned char*>(signature.data()), signature.size());
    // Names the signed headers in the same sorted order as the canonical request, so the server
    // knows which ones to rebuild it from.
    parts.Authorization = std::string(kAlgorithm) + " Credential=" + m_AccessKey + "/" + scope +
                          ", SignedHeaders=" + signedHeaders + ", Signature=" + parts.Signature;
    return parts;
}

} // namespace engine
