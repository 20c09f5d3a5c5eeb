// The page's HTTP: the browser's fetch, asynchronous on the main thread, so the page needs neither
// threads nor cross-origin isolation. Each request carries the same timeouts and body cap as on the
// desktop: fetch cannot tell the connection apart, so the connect timeout runs until the response's
// headers for a request without a body (one with a body may take its upload's time, up to the total
// timeout); a body over the cap is cut off as it streams in. The store must allow the page's origin
// (CORS) and expose ETag to it.
#include "engine/net/HttpClient.h"
#include "engine/Log.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// clang-format off
EM_JS(void, fragmora_http_start, (int id, const char* method, const char* url, const char* headers,
                                  const uint8_t* body, int bodyLength, int sendsBody, int connectMs,
                                  int totalMs, double maxBytes), {
  var calls = Module.fragmoraHttpCalls || (Module.fragmoraHttpCalls = {});
  var controller = new AbortController();
  var call = { controller: controller, why: 0 };
  calls[id] = call;
  // Error numbers as HttpError counts them: 0 none, 1 unreachable, 2 timed out, 3 too large, 6 failed.
  var finish = function (error, status, headerText, bytes, message) {
    if (calls[id] !== call) return; // cancelled by the program, which has answered already
    // Removed before the completion runs, so that a call is answered once: an exception out of it
    // would reach catch(failed) below and call finish again.
    delete calls[id];
    clearTimeout(call.connect);
    clearTimeout(call.total);
    // C++ can read only the module's own memory, so text is copied there. The length counts UTF-8
    // bytes plus the terminating zero: "é" needs 2 + 1 = 3.
    var toHeap = function (text) {
      var length = lengthBytesUTF8(text) + 1, at = _malloc(length);
      stringToUTF8(text, at, length);
      return at;
    };
    var headerPtr = toHeap(headerText);
    var messagePtr = toHeap(message);
    // At least one byte, as _malloc(0) may return null. The copy comes after the last _malloc,
    // since growing the memory can replace the HEAPU8 view.
    var bodyPtr = _malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, bodyPtr);
    try {
      _fragmora_http_done(id, error, status, headerPtr, bodyPtr, bytes.length, messagePtr);
    } finally {
      _free(headerPtr);
      _free(messagePtr);
      _free(bodyPtr);
    }
  };
  var stop = function (why) { call.why = why; controller.abort(); };
  if (!sendsBody) call.connect = setTimeout(function () { stop(2); }, connectMs);
  call.total = setTimeout(function () { stop(2); }, totalMs);
  var init = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)), signal: controller.signal,
               cache: "no-store", credentials: "omit", redirect: "error", mode: "cors" };
  if (sendsBody) init.body = HEAPU8.slice(body, body + bodyLength);
  var empty = new Uint8Array(0);
  var failed = function (error) {
    // The rejection does not tell why the fetch was aborted, so the reason kept by stop decides.
    // With why still 0 the cause lies in the fetch itself, such as the network, CORS or a
    // redirect, which this request does not accept.
    if (call.why === 2) finish(2, 0, "", empty, "no answer within the timeout");
    else if (call.why === 3) finish(3, 0, "", empty, "");
    else finish(1, 0, "", empty, String(error && error.message || error));
  };
  fetch(UTF8ToString(url), init).then(function (response) {
    // From here on only the total timeout runs. For a request with a body no connect timer was
    // set, and clearing it does nothing.
    clearTimeout(call.connect);
    var headerText = "";
    response.headers.forEach(function (value, name) { headerText += name + ": " + value + "\n"; });
    // Refuses a declared oversize before reading anything. A missing length counts as 0 and
    // passes, so the running count below still has to enforce the cap.
    if (Number(response.headers.get("content-length") || 0) > maxBytes) { stop(3); failed(); return; }
    // A response that cannot have a body, such as one to HEAD, has no stream to read.
    if (!response.body) { finish(0, response.status, headerText, empty, ""); return; }
    var reader = response.body.getReader(), chunks = [], size = 0;
    var read = function () {
      // Each read is chained to the one before, and the whole chain is returned, so that a failure
      // in any piece ends in catch(failed).
      return reader.read().then(function (part) {
        if (part.done) {
          var bytes = new Uint8Array(size), at = 0;
          // Pieces of 3 and 5 bytes give a size of 8, with the second copied to offset 3.
          chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
          finish(0, response.status, headerText, bytes, "");
          return;
        }
        size += part.value.length;
        // Tested before the piece is kept; a body of exactly maxBytes passes.
        if (size > maxBytes) { stop(3); failed(); return; }
        chunks.push(part.value);
        return read();
      });
    };
    return read();
  }).catch(failed);
});

// Removes the entry before aborting, so the rejection that follows finds no call and C++ hears
// nothing more of this id. The caller has to answer the completion itself.
EM_JS(void, fragmora_http_abort, (int id), {
  var calls = Module.fragmoraHttpCalls || {};
  var call = calls[id];
  if (!call) return;
  delete calls[id];
  clearTimeout(call.connect);
  clearTimeout(call.total);
  call.controller.abort();
});
// clang-format on

namespace engine {

// Its address also marks which entries of s_Calls belong to this client.
struct HttpClient::Backend {
    bool Stopping = false;
};

namespace {

struct Call {
    // Only compared, never followed.
    const void* Owner; // the client's backend
    HttpClient::Completion Done;
    size_t MaxBytes;
};

// The open calls of every client on the page, under the ids the script uses. An entry is erased
// before its completion runs, so that it is answered once and the completion may start new
// requests.
std::map<int, Call> s_Calls;
int s_NextId = 1;

HttpResponse Cancelled() {
    HttpResponse response;
    response.Error = HttpError::Cancelled;
    response.Message = "the HTTP client has shut down";
    return response;
}

// Logs a failing completion instead of passing the exception on, so that Shutdown still reaches
// the ones after it. Only exceptions derived from std::exception are caught.
void Complete(HttpClient::Completion& done, HttpResponse response) {
    if (!done)
        return;
    try {
        done(std::move(response));
    } catch (const std::exception& error) {
        Log::Error(std::string("An HTTP completion failed: ") + error.what());
    }
}

// "name: value" lines, names in lower case already.
std::map<std::string, std::string> HeadersOf(const std::string& text) {
    std::map<std::string, std::string> headers;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // Splits at the first ": ", so a value may contain another one. Lines without it are
        // skipped.
        if (const size_t colon = line.find(": "); colon != std::string::npos)
            headers[line.substr(0, colon)] = line.substr(colon + 2);
        start = end + 1;
    }
    return headers;
}

} // namespace

HttpClient::HttpClient() : m_Backend(std::make_unique<Backend>()) {}

// Completions still open run as cancelled inside the destructor, while m_Backend still exists to
// identify them.
HttpClient::~HttpClient() {
    Shutdown();
}

// A stopped client or an unsupported URL is answered before Send returns; otherwise the completion
// runs in a later turn of the page's event loop.
void HttpClient::Send(HttpRequest request, Completion completion) {
    if (m_Backend->Stopping) {
        Complete(completion, Cancelled());
        return;
    }
    if (!request.Url.starts_with("http://") && !request.Url.starts_with("https://")) {
        HttpResponse refused;
        refused.Error = HttpError::Other;
        refused.Message = "only http and https are spoken";
        Complete(completion, std::move(refused));
        return;
    }
    // An array of pairs such as [["Accept","text/plain"]], a form that fetch takes for its
    // headers.
    nlohmann::json headers = nlohmann::json::array();
    bool hasType = false;
    for (const auto& [name, value] : request.Headers) {
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hasType = hasType || lower == "content-type";
        headers.push_back({name, value});
    }
    // A PUT sends its body even when empty. The flag also decides whether the script starts the
    // connect timer.
    const bool sendsBody = request.Method == "PUT" || !request.Body.empty();
    if (request.Method == "PUT" && !hasType)
        headers.push_back({"Content-Type", "application/octet-stream"});
    const int id = s_NextId++;
    s_Calls.emplace(id, Call{m_Backend.get(), std::move(completion), request.MaxResponseBytes});
    // Bytes that are not UTF-8 become replacement characters here; by default dump would throw on
    // them.
    const std::string headerText = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The script copies the strings and the body before it returns, so the request may go away
    // when Send ends.
    fragmora_http_start(id, request.Method.c_str(), request.Url.c_str(), headerText.c_str(),
                        reinterpret_cast<const uint8_t*>(request.Body.data()),
                        static_cast<int>(request.Body.size()), sendsBody ? 1 : 0,
                        static_cast<int>(request.ConnectTimeoutMs), static_cast<int>(request.TotalTimeoutMs),
                        static_cast<double>(request.MaxResponseBytes));
}

int HttpClient::Pending() const {
    int pending = 0;
    for (const auto& [id, call] : s_Calls)
        pending += call.Owner == m_Backend.get() ? 1 : 0;
    return pending;
}

void HttpClient::Shutdown() {
    // Set first, so that a completion which calls Send below is answered as cancelled and adds no
    // new entry.
    m_Backend->Stopping = true;
    // Completions run only after the walk over the map is done, because one may change s_Calls,
    // for example by sending through another client.
    std::vector<Completion> cancelled;
    for (auto it = s_Calls.begin(); it != s_Calls.end();) {
        if (it->second.Owner != m_Backend.get()) {
            ++it;
            continue;
        }
        fragmora_http_abort(it->first);
        cancelled.push_back(std::move(it->second.Done));
        it = s_Calls.erase(it);
    }
    for (Completion& done : cancelled)
        Complete(done, Cancelled());
}

} // namespace engine

// The end of a fetch, from the page's script.
extern "C" EMSCRIPTEN_KEEPALIVE void fragmora_http_done(int id, int error, int status, const char* headers,
                                                        const uint8_t* body, int bodyLength,
                                                        const char* message) {
    // An id that Shutdown has already removed is ignored.
    auto found = engine::s_Calls.find(id);
    if (found == engine::s_Calls.end())
        return;
    engine::HttpClient::Completion done = std::move(found->second.Done);
    const size_t maxBytes = found->second.MaxBytes;
    engine::s_Calls.erase(found);
    engine::HttpResponse response;
    // Holds only while the script's numbers agree with the order of HttpError.
    response.Error = static_cast<engine::HttpError>(error);
    response.Status = status;
    response.Headers = engine::HeadersOf(headers);
    // Copied by length, since a body may contain zero bytes, and copied now, because the script
    // frees its buffers when this function returns.
    response.Body.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(bodyLength));
    response.Message = message;
    // The script leaves this message empty; the cap is filled in here from the call's entry.
    if (response.Error == engine::HttpError::TooLarge)
        response.Message = "the response is larger than " + std::to_string(maxBytes) + " bytes";
    engine::Complete(done, std::move(response));
}
