/*
 * Derives keys with OpenSSL's HKDF: the secret goes in as the key and the label as the info
 * parameter, so the same secret, label and length give the same bytes again. No salt is passed.
 * The caller owns the returned key and can overwrite it with Wipe.
 */
#include "engine/crypto/KeyDerivation.h"

#include "engine/crypto/CryptoError.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>
#include <string>

namespace engine {

namespace {

// One deleter serves both OpenSSL handle types, so every way out of Derive, including a throw,
// frees them.
struct KdfDeleter {
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

} // namespace

std::vector<std::uint8_t> KeyDerivation::Derive(std::span<const std::uint8_t> secret, std::string_view label,
                                                std::size_t length) {
    const std::unique_ptr<EVP_KDF, KdfDeleter> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    const std::unique_ptr<EVP_KDF_CTX, KdfDeleter> context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!context)
        throw CryptoError("Cannot set up HKDF-SHA-256");
    char digest[] = "SHA256";
    // The parameters below store pointers, not copies, so digest, info and the secret must outlive
    // the derive call. The copy of the label also provides the writable pointer that OSSL_PARAM
    // wants.
    std::string info(label);
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(secret.data()),
                                          secret.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
        OSSL_PARAM_construct_end()};
    std::vector<std::uint8_t> key(length);
    if (EVP_KDF_derive(context.get(), key.data(), key.size(), params) != 1)
        throw CryptoError("HKDF-SHA-256 failed");
    return key;
}

void KeyDerivation::Wipe(std::span<std::uint8_t> key) {
    if (!key.empty())
        OPENSSL_cleanse(key.data(), key.size());
}

} // namespace engine
