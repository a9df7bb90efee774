#include "persistence/StringCipher.h"

#include <cstdint>

#include "engine/core/Crypto.h"
#include "engine/core/Debug.h"

namespace game {
namespace {

constexpr size_t kIvSize = engine::Crypto::kAesBlockSize;

std::optional<engine::Bytes> DeriveKey(std::string_view passPhrase) {
  return engine::Crypto::PasswordDeriveBytes(passPhrase, {}, StringCipher::kDerivationIterations,
                                             engine::Crypto::kAes256KeySize);
}

bool ValidUtf8(const engine::Bytes& s) {
  size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t c = s[i];
    size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3Fu);
    }
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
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
  engine::Bytes out(std::begin(iv), std::end(iv));
  out.insert(out.end(), cipher->begin(), cipher->end());
  return engine::Crypto::ToBase64String(out);
}

std::optional<std::string> StringCipher::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  if (cipherText.size() < kIvSize) return std::nullopt;
  const auto bytes = engine::Crypto::FromBase64String(cipherText);
  // The IV and at least one whole block (padding always adds one).
  if (!bytes || bytes->size() < 2 * kIvSize || (bytes->size() - kIvSize) % engine::Crypto::kAesBlockSize != 0)
    return std::nullopt;
  const auto key = DeriveKey(passPhrase);
  if (!key) return std::nullopt;
  const std::span<const std::uint8_t> all(*bytes);
  const auto plain = engine::Crypto::AesCbcDecrypt(*key, all.first(kIvSize), all.subspan(kIvSize));
  if (!plain || !ValidUtf8(*plain)) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

}  // namespace game
