/*
 * Holds two layers of values, defaults and remote ones, and answers each lookup from the remote
 * layer first. The constructor fills the remote layer from the stored file, a fetch replaces it as
 * a whole, and a failed fetch leaves it as it was. The state sits behind a shared pointer that
 * completions hold weakly, and it has no lock because completions are posted to the main thread
 * before they touch it. The getters convert between the three value types and throw when they
 * cannot.
 */
#include "services/RemoteConfigClient.h"

#include "engine/JsonInput.h"
#include "engine/MainThreadQueue.h"
#include "engine/NumberText.h"
#include "services/RemoteConfigCache.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>

RemoteConfigClient::RemoteConfigClient(std::shared_ptr<const engine::S3Client> store, std::string key,
                                       std::filesystem::path storedValues)
    : m_Store(std::move(store)) {
    m_State->Key = std::move(key);
    m_State->StoredValues = std::move(storedValues);
    // Values and ETag are restored as a pair: the first fetch sends this ETag, and a "not
    // modified" answer is useful only if the values it stands for are already here.
    if (auto stored = RemoteConfigCache::Read(m_State->StoredValues, m_State->Key)) {
        m_State->Remote = std::move(stored->Values);
        m_State->ETag = std::move(stored->ETag);
    }
}

void RemoteConfigClient::SetDefaultsAsync(std::map<std::string, Value> defaults, std::function<void()> done) {
    // The defaults are in force as soon as this returns; only the callback waits for the main
    // thread's queue.
    m_State->Defaults = std::move(defaults);
    engine::MainThreadQueue::Post(std::move(done));
}

void RemoteConfigClient::FetchAndActivateAsync(std::function<void()> done) {
    // A strong pointer here would keep the state alive after the client is gone. With a weak one a
    // late result is dropped, while done is still called.
    std::weak_ptr<State> weak = m_State;
    m_Store->GetPublicObject(m_State->Key, kMaxBytes, m_State->ETag,
                             [weak, done = std::move(done)](engine::S3Result result) mutable {
                                 engine::MainThreadQueue::Post(
                                     [weak, done = std::move(done), result = std::move(result)] {
                                         if (std::shared_ptr<State> state = weak.lock())
                                             Completed(*state, result);
                                         if (done)
                                             done();
                                     });
                             });
}

void RemoteConfigClient::Completed(State& state, const engine::S3Result& result) {
    // The values in force are the current ones, so they, the ETag and the file stay as they are
    // and the fetch counts as a success.
    if (result.Outcome == engine::S3Outcome::NotModified) {
        state.Status = FetchStatus::Success;
        state.Reason.clear();
        return;
    }
    if (!result.Ok()) {
        state.Status = FetchStatus::Failure;
        state.Reason = std::string(engine::S3OutcomeName(result.Outcome)) +
                       (result.Message.empty() ? "" : ": " + result.Message);
        return;
    }
    auto parsed = Parse(result.Body);
    if (auto* reason = std::get_if<std::string>(&parsed)) {
        state.Status = FetchStatus::Failure;
        state.Reason = *reason;
        return;
    }
    // Reached only after the whole body has parsed. A bad body therefore changes neither values
    // nor ETag, and the next fetch asks again with the old ETag.
    state.Remote = std::move(std::get<0>(parsed));
    state.ETag = result.ETag;
    state.Status = FetchStatus::Success;
    state.Reason.clear();
    RemoteConfigCache::Write(state.StoredValues, state.Key, {state.Remote, state.ETag});
}

std::variant<std::map<std::string, RemoteConfigClient::Value>, std::string>
RemoteConfigClient::Parse(const std::string& body) {
    std::string problem;
    const std::optional<nlohmann::json> parsed = engine::JsonInput::Parse(body, problem);
    if (!parsed)
        return "not JSON (" + problem + ")";
    const nlohmann::json& object = *parsed;
    if (!object.is_object())
        return std::string("not a JSON object");
    std::map<std::string, Value> values;
    // One unsuitable value rejects the whole object: {"a": 1, "b": true} yields the reason for
    // "b", and "a" is not used either.
    for (const auto& [key, value] : object.items()) {
        // An integer beyond 64 bits is kept as the double it is near.
        if (const std::optional<int64_t> integer = engine::JsonInput::ToInt64(value))
            values[key] = *integer;
        else if (value.is_number())
            values[key] = value.get<double>();
        else if (value.is_string())
            values[key] = value.get<std::string>();
        else
            return "the value of \"" + key + "\" is neither a number nor a string";
    }
    return values;
}

// The reference points into the state's maps and ends with the next replacement of them, so the
// getters copy out of it at once.
const RemoteConfigClient::Value& RemoteConfigClient::Find(const std::string& key) const {
    if (auto found = m_State->Remote.find(key); found != m_State->Remote.end())
        return found->second;
    if (auto found = m_State->Defaults.find(key); found != m_State->Defaults.end())
        return found->second;
    throw std::runtime_error("no value for " + key);
}

int64_t RemoteConfigClient::GetInt64(const std::string& key) const {
    const Value& value = Find(key);
    if (const auto* number = std::get_if<int64_t>(&value))
        return *number;
    if (const auto* real = std::get_if<double>(&value)) {
        // The bound lies just under 2^63, about 9.223e18, since casting a double outside the
        // integer's range is undefined. Inside it the fraction is cut off: 3.9 gives 3 and -3.9
        // gives -3.
        if (!std::isfinite(*real) || std::fabs(*real) >= 9.2e18)
            throw std::runtime_error(key + " is out of range");
        return static_cast<int64_t>(*real);
    }
    const std::string& text = std::get<std::string>(value);
    int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be one decimal integer: "12" gives 12, while "12px", " 12", an empty
    // text and a number beyond 64 bits throw.
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error(key + " is not a number");
    return number;
}

double RemoteConfigClient::GetDouble(const std::string& key) const {
    const Value& value = Find(key);
    // Integers beyond 2^53 in size may be rounded here, as a double cannot hold them all exactly.
    if (const auto* number = std::get_if<int64_t>(&value))
        return static_cast<double>(*number);
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    const std::optional<double> number = engine::NumberText::ParseDouble(std::get<std::string>(value));
    if (!number)
        throw std::runtime_error(key + " is not a number");
    return *number;
}

std::string RemoteConfigClient::GetString(const std::string& key) const {
    const Value& value = Find(key);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<int64_t>(&value))
        return std::to_string(*number);
    // The JSON form is short and reads back as the same double: 0.5 gives "0.5" and 2.0 gives
    // "2.0".
    return nlohmann::json(std::get<double>(value)).dump();
}

std::map<std::string, RemoteConfigClient::Value> RemoteConfigClient::ValuesInForce() const {
    std::map<std::string, Value> values = m_State->Remote;
    // Inserting skips keys that are already present, which gives the remote layer precedence as in
    // Find: remote {a: 2} with defaults {a: 1, b: 3} gives {a: 2, b: 3}.
    values.insert(m_State->Defaults.begin(), m_State->Defaults.end());
    return values;
}
