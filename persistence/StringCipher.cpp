/*
 * Encrypts text under a pass phrase into one Base64 string and reverses it. Encrypt puts the
 * random IV in front of the cipher blocks; Decrypt checks the size, splits the two again and
 * derives the same key from the phrase, so nothing but the phrase has to be kept elsewhere.
 */
#include "persistence/StringCipher.h"

#include <cstdint>

#include "engine/core/Crypto.h"
#include "engine/core/Debug.h"
#include "engine/core/Utf8.h"

namespace game {
namespace {

constexpr size_t kIvSize = engine::Crypto::kAesBlockSize;

std::optional<engine::Bytes> DeriveKey(std::string_view passPhrase) {
  return engine::Crypto::PasswordDeriveBytes(passPhrase, {}, StringCipher::kDerivationIterations,
                                             engine::Crypto::kAes256KeySize);
}

}  // namespace

std::optional<std::string> StringCipher::Encrypt(std::string_view plainText, std::string_view passPhrase) {
  const auto key = DeriveKey(passPhrase);
  std::uint8_t iv[kIvSize];
  if (!key || !engine::Crypto::RandomBytes(iv)) {
    engine::Debug::LogError("StringCipher.Encrypt: no key or IV could be made; nothing encrypted");
    return std::nullopt;
  }
  const auto cipher = engine::Crypto::AesCbcEncrypt(*key, iv, engine::AsBytes(plainText));
  if (!cipher) {
    engine::Debug::LogError("StringCipher.Encrypt: the cipher failed; nothing encrypted");
    return std::nullopt;
  }
  // Five bytes of text pad to one 16-byte block; with the IV that makes 32 bytes, or 44 Base64
  // characters.
  engine::Bytes out(std::begin(iv), std::end(iv));
  out.insert(out.end(), cipher->begin(), cipher->end());
  return engine::Crypto::ToBase64String(out);
}

std::optional<std::string> StringCipher::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  // Only a cheap early exit, as 16 characters decode to 12 bytes at most; the full size test
  // follows the decoding.
  if (cipherText.size() < kIvSize) return std::nullopt;
  const auto bytes = engine::Crypto::FromBase64String(cipherText);
  // The IV and at least one whole block (padding always adds one).
  if (!bytes || bytes->size() < 2 * kIvSize || (bytes->size() - kIvSize) % engine::Crypto::kAesBlockSize != 0)
    return std::nullopt;
  const auto key = DeriveKey(passPhrase);
  if (!key) return std::nullopt;
  const std::span<const std::uint8_t> all(*bytes);
  const auto plain = engine::Crypto::AesCbcDecrypt(*key, all.first(kIvSize), all.subspan(kIvSize));
  // A wrong phrase can leave valid padding by chance, and this test rejects such a result when its
  // bytes are not UTF-8.
  if (!plain || !engine::IsValidUtf8(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size())))
    return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

}  // namespace game
