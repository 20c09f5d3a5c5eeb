#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

// libcurl, opened on the first transfer rather than when the program starts: with the libraries
// it brings (about 25: TLS, HTTP/2, SSH, LDAP, Kerberos, IDN, compression) it is a third of the
// program's linking, and nothing before the first request needs it.
class CurlLibrary {
public:
    // The library with its global set-up done, opened once by whichever thread asks first; null
    // when it cannot be opened (Error says why).
    static const CurlLibrary* Get();
    static const std::string& Error();

    CURL* (*EasyInit)() = nullptr;
    CURLcode (*EasySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*EasyPerform)(CURL*) = nullptr;
    CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*EasyCleanup)(CURL*) = nullptr;
    const char* (*EasyStrerror)(CURLcode) = nullptr;
    curl_slist* (*SlistAppend)(curl_slist*, const char*) = nullptr;
    void (*SlistFreeAll)(curl_slist*) = nullptr;

private:
    bool Open(std::string& error);
};

} // namespace engine
