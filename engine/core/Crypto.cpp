/*
 * Converts Base64, fills buffers with random bytes, derives keys from passwords and runs AES in
 * CBC mode, using OpenSSL for the cryptography. Arguments are checked before they reach the
 * library, and failures come back as an empty optional or false, with this thread's OpenSSL error
 * queue cleared if the library was involved. Both AES functions go through RunCipher, while
 * PasswordDeriveBytes builds its output from the Sha1 helper. No state is kept between calls.
 */
#include "engine/core/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kSha1Size = 20;
constexpr size_t kMaxDerivedBlocks = 1000;  // the library's limit on its three-digit prefix

// Inverse of kAlphabet, with -1 for any other character, '=' included. For example 'b' gives 1 +
// 26 = 27.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// One deleter type with an overload per context, so both kinds are released on every return path.
struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// SHA-1 of the parts, one after the other; false when OpenSSL failed.
bool Sha1(std::initializer_list<std::span<const std::uint8_t>> parts, std::uint8_t (&out)[kSha1Size]) {
  std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1) return false;
  for (const auto& part : parts) {
    // Empty parts are skipped because an empty span may carry a null pointer; they add nothing to
    // the hash.
    if (!part.empty() && EVP_DigestUpdate(ctx.get(), part.data(), part.size()) != 1) return false;
  }
  unsigned int length = 0;
  return EVP_DigestFinal_ex(ctx.get(), out, &length) == 1 && length == kSha1Size;
}

// Chooses the AES variant by key length in bytes; null for other lengths makes RunCipher refuse
// the key.
const EVP_CIPHER* AesCbcFor(size_t keySize) {
  switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

template <class T>
std::optional<T> Failed() {
  ERR_clear_error();  // leave no stale errors on this thread's queue
  return std::nullopt;
}

std::optional<Bytes> RunCipher(bool encrypt, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               std::span<const std::uint8_t> input) {
  const EVP_CIPHER* cipher = AesCbcFor(key.size());
  // OpenSSL gets the key and IV as bare pointers and reads as many bytes as the cipher needs, so
  // the lengths must be checked here.
  if (!cipher || iv.size() != Crypto::kAesBlockSize) return std::nullopt;
  if (input.size() > static_cast<size_t>(INT_MAX) - 2 * Crypto::kAesBlockSize) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    return Failed<Bytes>();
  // Padding can add up to one block. Encrypting 20 bytes writes 16 in the update and 16 in the
  // final step, so 32 of the 36 bytes are kept.
  Bytes out(input.size() + Crypto::kAesBlockSize);
  int written = 0;
  if (!input.empty() &&
      EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    return Failed<Bytes>();
  int last = 0;
  // Writes the last block after what the update produced. When decrypting, it fails if the padding
  // is malformed.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) return Failed<Bytes>();
  out.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
  return out;
}

}  // namespace

std::string Crypto::ToBase64String(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Exact output size, as every started group of three bytes becomes four characters: 4 bytes give
  // 6 / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  // One or two bytes left over are padded with zero bits and '='. The single byte 77 becomes
  // "TQ==": 77 >> 2 is 19, and its low two bits shifted up give 16.
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<Bytes> Crypto::FromBase64String(std::string_view text) {
  // Empty text passes and decodes to no bytes; unpadded text whose length is not a multiple of
  // four is refused.
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool lastGroup = i + 4 == text.size();
    const size_t pads = lastGroup ? padding : 0;
    // Padded positions stay zero, so the unused low bits of v come only from the characters
    // actually read.
    int s[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < 4 - pads; ++k) {
      s[k] = Sextet(text[i + k]);
      if (s[k] < 0) return std::nullopt;  // also an '=' anywhere but the end
    }
    const std::uint32_t v = (std::uint32_t(s[0]) << 18) | (std::uint32_t(s[1]) << 12) | (std::uint32_t(s[2]) << 6) |
                            std::uint32_t(s[3]);
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (pads == 2) {
      // Gives each byte string a single accepted spelling: "TQ==" yields 0x4D0000 and passes,
      // while "TR==" yields 0x4D1000 and is refused.
      if ((v & 0xFFFF) != 0) return std::nullopt;  // bits that no byte uses
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (pads == 1) {
      if ((v & 0xFF) != 0) return std::nullopt;
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

bool Crypto::RandomBytes(std::span<std::uint8_t> out) {
  if (out.empty()) return true;
  if (out.size() <= static_cast<size_t>(INT_MAX) && RAND_bytes(out.data(), static_cast<int>(out.size())) == 1)
    return true;
  // On failure the buffer holds zeros instead of partial output, so callers must check the result
  // before using it.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  ERR_clear_error();
  return false;
}

std::optional<Bytes> Crypto::PasswordDeriveBytes(std::string_view password, std::span<const std::uint8_t> salt,
                                                 int iterations, size_t count) {
  if (iterations < 1 || count == 0 || count > kMaxDerivedBlocks * kSha1Size) return std::nullopt;
  // The base hash: SHA-1 of password and salt, then rehashed until one round short of the last.
  std::uint8_t base[kSha1Size];
  if (!Sha1({AsBytes(password), salt}, base)) return Failed<Bytes>();
  // The first hash is above and the last is in the block loop, so 100 iterations run this 98
  // times. With 1 or 2 it does not run, and both give the same bytes.
  for (int i = 1; i < iterations - 1; ++i) {
    std::uint8_t next[kSha1Size];
    if (!Sha1({std::span<const std::uint8_t>(base)}, next)) return Failed<Bytes>();
    std::copy(std::begin(next), std::end(next), std::begin(base));
  }
  Bytes out;
  out.reserve((count + kSha1Size - 1) / kSha1Size * kSha1Size);
  for (size_t block = 0; out.size() < count; ++block) {
    // The first block has no prefix; later ones put their number in decimal text before the base
    // hash, which makes each block differ. A count of 48 takes three blocks, 60 bytes, cut to 48
    // below.
    const std::string prefix = block == 0 ? std::string() : std::to_string(block);
    std::uint8_t hash[kSha1Size];
    if (!Sha1({AsBytes(prefix), std::span<const std::uint8_t>(base)}, hash)) return Failed<Bytes>();
    out.insert(out.end(), std::begin(hash), std::end(hash));
  }
  out.resize(count);
  return out;
}

std::optional<Bytes> Crypto::Rfc2898DeriveBytes(std::string_view password, std::span<const std::uint8_t> salt,
                                                int iterations, size_t count) {
  // The library takes these lengths as int, so larger values must be refused before the casts
  // below.
  if (iterations < 1 || count == 0 || count > static_cast<size_t>(INT_MAX) ||
      password.size() > static_cast<size_t>(INT_MAX) || salt.size() > static_cast<size_t>(INT_MAX))
    return std::nullopt;
  static const std::uint8_t kNone = 0;  // OpenSSL wants a pointer even for empty input
  Bytes out(count);
  if (PKCS5_PBKDF2_HMAC_SHA1(password.empty() ? reinterpret_cast<const char*>(&kNone) : password.data(),
                             static_cast<int>(password.size()), salt.empty() ? &kNone : salt.data(),
                             static_cast<int>(salt.size()), iterations, static_cast<int>(count), out.data()) != 1)
    return Failed<Bytes>();
  return out;
}

// Accepts plain text of any length up to RunCipher's limit. Padding is added even to whole blocks,
// so empty input gives 16 bytes and 16 bytes give 32.
std::optional<Bytes> Crypto::AesCbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                           std::span<const std::uint8_t> plain) {
  return RunCipher(true, key, iv, plain);
}

std::optional<Bytes> Crypto::AesCbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                           std::span<const std::uint8_t> cipher) {
  // Padded output is at least one block long and always whole blocks, so other lengths cannot come
  // from AesCbcEncrypt.
  if (cipher.empty() || cipher.size() % kAesBlockSize != 0) return std::nullopt;
  return RunCipher(false, key, iv, cipher);
}

}  // namespace engine
