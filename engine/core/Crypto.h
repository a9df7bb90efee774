#pragma once
// The class library's cipher primitives over OpenSSL: Base64, cryptographic random bytes,
// password-derived keys and AES-CBC with PKCS#7 padding. Stateless and safe from any thread;
// every call builds its own OpenSSL objects. Bad input gives nullopt (or false), never throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

class Crypto {
 public:
  static constexpr size_t kAesBlockSize = 16;
  static constexpr size_t kAes256KeySize = 32;

  // Standard Base64 ("A-Za-z0-9+/", '=' padded).
  static std::string ToBase64String(std::span<const std::uint8_t> bytes);
  // Strict decode: only the standard alphabet, no whitespace, length a multiple of 4, at most two
  // '=' and only at the end, unused low bits zero. Anything else gives nullopt. "" gives no bytes.
  static std::optional<Bytes> FromBase64String(std::string_view text);

  // Bytes from the system's cryptographic generator; false when it failed (the span is then zeroed).
  static bool RandomBytes(std::span<std::uint8_t> out);

  // The class library's PasswordDeriveBytes with SHA-1: PBKDF1 for the first 20 bytes (SHA-1 of
  // password and salt, hashed `iterations` times in all), and past them the library's extension:
  // block k (k >= 1) is SHA-1 of the decimal text of k followed by the hash one round short of the
  // last. At most 1000 blocks; iterations < 1 or a count of 0 or over the limit gives nullopt.
  static std::optional<Bytes> PasswordDeriveBytes(std::string_view password, std::span<const std::uint8_t> salt,
                                                  int iterations, size_t count);
  // The class library's Rfc2898DeriveBytes with SHA-1: PBKDF2-HMAC-SHA1. iterations < 1 or a
  // count of 0 gives nullopt.
  static std::optional<Bytes> Rfc2898DeriveBytes(std::string_view password, std::span<const std::uint8_t> salt,
                                                 int iterations, size_t count);

  // AES in CBC mode with PKCS#7 padding; the key size picks AES-128/192/256 (16, 24 or 32 bytes),
  // the IV is one block. Wrong key or IV sizes give nullopt.
  static std::optional<Bytes> AesCbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                            std::span<const std::uint8_t> plain);
  // nullopt as well when the cipher bytes are empty or not whole blocks, or the padding is bad
  // (the usual sign of a wrong key).
  static std::optional<Bytes> AesCbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                            std::span<const std::uint8_t> cipher);
};

// Byte views of text, for the calls above.
inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace engine
