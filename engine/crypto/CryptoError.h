#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A cipher that cannot be set up or a decryption that fails (bad padding after a wrong key). The
// message never carries key material.
class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace engine
