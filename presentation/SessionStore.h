#pragma once

#include <any>
#include <string>

// Objects kept by name across scene reloads, in memory only: the background keeps its drift there.
// The progress keeper holds them and listens; without one nothing is kept.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    virtual void SetSessionData(const std::string& contentName, std::any content) = 0;
    // The stored value, or an empty any.
    virtual std::any GetSessionData(const std::string& contentName) const = 0;
};
