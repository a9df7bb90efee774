#pragma once
// Text to Base64 cipher text and back with a pass phrase: AES-256-CBC with PKCS#7 padding, a fresh
// random IV per call, the key derived from the phrase (PasswordDeriveBytes over SHA-1, 100
// iterations, no salt, 32 bytes). Stored layout before Base64: the 16 IV bytes, then the cipher
// blocks. Stateless; safe from any thread.
#include <optional>
#include <string>
#include <string_view>

namespace game {

class StringCipher {
 public:
  static constexpr int kDerivationIterations = 100;

  // nullopt only when the system's random source or cipher fails (logged); never the plain text.
  static std::optional<std::string> Encrypt(std::string_view plainText, std::string_view passPhrase);
  // nullopt for empty or short text, text that is not strict Base64, a cipher part that is not
  // whole blocks, bad padding (the usual sign of a wrong phrase) and plain bytes that are not UTF-8.
  // Quiet: callers decide what to log.
  static std::optional<std::string> Decrypt(std::string_view cipherText, std::string_view passPhrase);
};

}  // namespace game
