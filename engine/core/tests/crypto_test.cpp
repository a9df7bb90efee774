// Cipher primitives: Base64, derived keys, AES-CBC, random bytes; known vectors and bad input.
#include "engine/core/Crypto.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace engine {
namespace {

// Reads two digits per byte and ignores an odd last digit. Writing the bound as `i + 1 < size`
// keeps empty text from wrapping the unsigned size; std::stoi throws if a pair does not begin with
// a hex digit.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Writes the high half of each byte first, in lower case, to match the expected strings.
std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Walks through the padding cases: one byte left over gives "==", two give "=", and a full group
// of three gives none. The last row covers the two alphabet characters that are not letters or
// digits.
TEST(CryptoBase64, StandardVectorsBothWays) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\x3e", "//4+"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Crypto::ToBase64String(AsBytes(plain)), encoded);
    const auto decoded = Crypto::FromBase64String(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
  }
}

// The three lengths leave remainders 2, 0 and 1 when divided by 3, so long input is tried with
// each form of padding.
TEST(CryptoBase64, EveryByteValueRoundTrips) {
  Bytes all(256);
  std::iota(all.begin(), all.end(), 0);
  for (size_t n : {size_t{254}, size_t{255}, size_t{256}}) {
    const std::span<const std::uint8_t> part(all.data(), n);
    const auto back = Crypto::FromBase64String(Crypto::ToBase64String(part));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Bytes(part.begin(), part.end()));
  }
}

// Decoding is strict, so whitespace, missing or misplaced padding and the URL alphabet are all
// refused. "Zh==" and "Zm9=" have a valid shape, but the bits left over after the last whole byte
// are not zero; accepting them would give one value several spellings.
TEST(CryptoBase64, MalformedTextIsRejected) {
  for (std::string_view bad : {"Zg=", "Zm9", "Zm9v!A==", "Zm 9v", "Zm9v\n", "Zm9v\r\n", "====", "Z===", "Zm==Zm9v",
                               "=Zm9", "Zm-_", "Zh==", "Zm9=", "Zm8", "\x80\x80\x80\x80"}) {
    EXPECT_FALSE(Crypto::FromBase64String(bad)) << "accepted: " << bad;
  }
}

// The 25-byte case needs more than one 20-byte SHA-1 block, so it also checks how blocks are
// joined. Zero iterations or zero length gives no key.
TEST(CryptoDerive, Rfc2898MatchesThePbkdf2Vectors) {
  struct Case {
    std::string_view password, salt;
    int iterations;
    size_t count;
    std::string_view hex;
  };
  const Case cases[] = {
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
  };
  for (const auto& c : cases) {
    const auto key = Crypto::Rfc2898DeriveBytes(c.password, AsBytes(c.salt), c.iterations, c.count);
    ASSERT_TRUE(key);
    EXPECT_EQ(Hex(*key), c.hex) << c.password << " x" << c.iterations;
  }
  EXPECT_FALSE(Crypto::Rfc2898DeriveBytes("p", {}, 0, 20));
  EXPECT_FALSE(Crypto::Rfc2898DeriveBytes("p", {}, 1, 0));
}

TEST(CryptoDerive, PasswordDeriveBytesIsPbkdf1ThenTheLibraryExtension) {
  // The first 20 bytes are SHA-1 applied 100 times to "password"; the rest come from the
  // counter-prefixed extension.
  const auto key = Crypto::PasswordDeriveBytes("password", {}, 100, 32);
  ASSERT_TRUE(key);
  EXPECT_EQ(Hex(*key), "3a175af6d49704536b9df8ff67bdc1dfb32680159eb481f9c77408103bfb47c6");

  // Asking for fewer bytes yields a prefix of the longer key, so the requested length does not
  // enter the derivation.
  const auto shorter = Crypto::PasswordDeriveBytes("password", {}, 100, 7);
  ASSERT_TRUE(shorter);
  EXPECT_EQ(*shorter, Bytes(key->begin(), key->begin() + 7));

  // 50 bytes take the 20-byte base and two extension blocks, 20 + 20 + 10, so the counter has to
  // advance.
  const auto salted = Crypto::PasswordDeriveBytes("pass", AsBytes("saltsalt"), 2, 50);
  ASSERT_TRUE(salted);
  EXPECT_EQ(Hex(*salted),
            "481bac4540bc043cd217977421e2d9fde5c0dadabec59866412df471072d93ecc71ac5e06f12899eb4c5c9d9b860b0bb7e7d");

  EXPECT_FALSE(Crypto::PasswordDeriveBytes("password", {}, 0, 32));
  EXPECT_FALSE(Crypto::PasswordDeriveBytes("password", {}, 100, 0));
  EXPECT_FALSE(Crypto::PasswordDeriveBytes("password", {}, 100, 20001));
}

// A 32-byte key selects AES-256; the IV is one 16-byte block.
class CryptoAes : public ::testing::Test {
 protected:
  const Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
};

// Only the first 16 bytes are compared with the vector, which covers the bare block; the other 16
// are padding, added even when the text already fills its block.
TEST_F(CryptoAes, MatchesTheCbcVectorAndAddsAFullPaddingBlock) {
  const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  const auto cipher = Crypto::AesCbcEncrypt(key, iv, plain);
  ASSERT_TRUE(cipher);
  ASSERT_EQ(cipher->size(), 32u);
  EXPECT_EQ(Hex(std::span(*cipher).first(16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
  EXPECT_EQ(Crypto::AesCbcDecrypt(key, iv, *cipher), plain);
}

TEST_F(CryptoAes, EveryLengthRoundTripsInWholeBlocks) {
  for (size_t n : {0, 1, 15, 16, 17, 31, 32, 100}) {
    const Bytes plain(n, static_cast<std::uint8_t>('a' + n % 26));
    const auto cipher = Crypto::AesCbcEncrypt(key, iv, plain);
    ASSERT_TRUE(cipher);
    // At least one padding byte is always added: 0 and 15 bytes give 16, 16 gives 32, and 100
    // gives 112.
    EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16) << n;
    EXPECT_EQ(Crypto::AesCbcDecrypt(key, iv, *cipher), plain) << n;
  }
}

// A wrong key or a changed last byte garbles the final block, and the padding check is what
// notices. Garbled bytes can pass that check by chance, about once in 256, so the outcome holds
// for this fixed key, IV and text and may differ if they change.
TEST_F(CryptoAes, BadInputGivesNothing) {
  const auto cipher = Crypto::AesCbcEncrypt(key, iv, AsBytes("attack at dawn, bring snacks"));
  ASSERT_TRUE(cipher);
  Bytes otherKey = key;
  otherKey[0] ^= 1;
  EXPECT_FALSE(Crypto::AesCbcDecrypt(otherKey, iv, *cipher));  // bad padding
  Bytes tampered = *cipher;
  tampered.back() ^= 0x55;
  EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, tampered));
  EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, {}));
  // Lengths of 15 and 17 are not whole blocks; the checks after them cover key and IV lengths that
  // AES-CBC does not define.
  EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, std::span(*cipher).first(15)));
  EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, std::span(*cipher).first(17)));
  EXPECT_FALSE(Crypto::AesCbcDecrypt(std::span(key).first(31), iv, *cipher));
  EXPECT_FALSE(Crypto::AesCbcDecrypt(key, std::span(iv).first(8), *cipher));
  EXPECT_FALSE(Crypto::AesCbcEncrypt(std::span(key).first(20), iv, AsBytes("x")));
}

// Two equal 16-byte draws are too unlikely to matter, so a match means the generator repeated
// itself or left the zeroed arrays untouched. An empty span counts as success.
TEST(CryptoRandom, FillsFreshBytesEachCall) {
  std::uint8_t a[16] = {}, b[16] = {};
  ASSERT_TRUE(Crypto::RandomBytes(a));
  ASSERT_TRUE(Crypto::RandomBytes(b));
  EXPECT_NE(Hex(a), Hex(b));
  EXPECT_TRUE(Crypto::RandomBytes(std::span<std::uint8_t>()));
}

}  // namespace
}  // namespace engine
