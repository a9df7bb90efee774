// The string cipher: round trips, fresh IVs, the stored layout, and every kind of bad cipher text.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Crypto.h"
#include "persistence/StringCipher.h"

using namespace game;

namespace {

constexpr std::string_view kPhrase = "correct horse battery staple";

// The result is valid Base64 whatever the count, so a refusal of it is about the decoded bytes and
// not the encoding.
std::string Base64Of(size_t byteCount) { return engine::Crypto::ToBase64String(engine::Bytes(byteCount, 0x5A)); }

TEST(StoreCipher, RoundTripsAnyTextWithTheSamePhrase) {
  // The lengths 0, 1, 15 and 16 sit around the block edge: 15 bytes are padded to one block, while
  // 16 need a second block that is all padding. The accented and emoji text covers characters of
  // several bytes.
  for (std::string_view text : {"", "a", "fifteen chars!!", "sixteen chars!!!", "Grüße, ✓ 🎲 — ok",
                                R"({"Level":3,"Score":1200,"Name":"x"})", "line\nbreak\ttab"}) {
    const auto cipher = StringCipher::Encrypt(text, kPhrase);
    ASSERT_TRUE(cipher) << text;
    EXPECT_NE(*cipher, text);
    EXPECT_EQ(StringCipher::Decrypt(*cipher, kPhrase), std::string(text));
  }
}

TEST(StoreCipher, EachEncryptionHasAFreshIvAndTheIvThenBlocksLayout) {
  const std::string text = "the same text, twice over";
  const auto a = StringCipher::Encrypt(text, kPhrase);
  const auto b = StringCipher::Encrypt(text, kPhrase);
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->size(), b->size());
  const auto bytes = engine::Crypto::FromBase64String(*a);
  ASSERT_TRUE(bytes);
  // The text has 25 bytes, so 25 / 16 + 1 = 2 blocks, and 16 + 32 = 48 bytes in all. Text that
  // exactly fills its blocks still gains one more.
  EXPECT_EQ(bytes->size(), 16u + (text.size() / 16 + 1) * 16);  // IV, then the padded blocks
  // The first 15 IV bytes differ.
  EXPECT_NE(a->substr(0, 20), b->substr(0, 20));
}

TEST(StoreCipher, AnotherPhraseGivesNothing) {
  for (std::string_view text : {"", "a", "progress record", R"({"Level":12,"Score":99999})"}) {
    const auto cipher = StringCipher::Encrypt(text, kPhrase);
    ASSERT_TRUE(cipher);
    // Another phrase derives another key, and the caller must get an absent value, not garbled
    // text.
    EXPECT_FALSE(StringCipher::Decrypt(*cipher, "another phrase")) << text;
    EXPECT_FALSE(StringCipher::Decrypt(*cipher, "")) << text;
  }
}

TEST(StoreCipher, BadCipherTextGivesNothing) {
  const std::string good = *StringCipher::Encrypt("a value worth keeping", kPhrase);
  // The 21-byte text gives 48 bytes: the IV and two blocks. Dropping 4 characters leaves 45 bytes,
  // which is no whole number of blocks. Keeping the first 32 leaves one whole block, but its plain
  // text "a value worth ke" ends in a letter instead of padding, so it is the padding check that
  // refuses it.
  const engine::Bytes goodBytes = *engine::Crypto::FromBase64String(good);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"15 characters", "QUJDREVGR0hJSk"},
      {"not Base64", "this is not base64 text at all!"},
      {"Base64 with a line break", good.substr(0, 24) + "\n" + good.substr(24)},
      {"shorter than an IV", Base64Of(15)},
      {"only an IV", Base64Of(16)},
      {"cipher part not whole blocks", Base64Of(16 + 15)},
      {"one byte past a block", Base64Of(16 + 17)},
      {"truncated", good.substr(0, good.size() - 4)},
      {"a block cut off", engine::Crypto::ToBase64String(std::span(goodBytes).first(32))},
  };
  for (const auto& c : cases) EXPECT_FALSE(StringCipher::Decrypt(c.text, kPhrase)) << c.what;
}

TEST(StoreCipher, PlainBytesThatAreNotTextGiveNothing) {
  // Well padded but not UTF-8: never handed out as text.
  const auto key = engine::Crypto::PasswordDeriveBytes(kPhrase, {}, StringCipher::kDerivationIterations, 32);
  // The key is derived by hand and must match what Decrypt derives: same phrase, empty salt,
  // iteration count and 32 bytes. If they drifted apart, the first check would still pass, for the
  // wrong reason, but the last one would fail.
  ASSERT_TRUE(key);
  const engine::Bytes iv(16, 7);
  // Encrypts through the engine directly to get these bytes into a stored value. 0xFF and 0xFE do
  // not occur in UTF-8.
  const auto cipher = engine::Crypto::AesCbcEncrypt(*key, iv, engine::AsBytes("ok \xff\xfe not text"));
  ASSERT_TRUE(cipher);
  engine::Bytes stored = iv;
  stored.insert(stored.end(), cipher->begin(), cipher->end());
  EXPECT_FALSE(StringCipher::Decrypt(engine::Crypto::ToBase64String(stored), kPhrase));

  // The same layout with text inside decrypts: the check above is about the bytes, not the layout.
  const auto textCipher = engine::Crypto::AesCbcEncrypt(*key, iv, engine::AsBytes("plain text"));
  engine::Bytes textStored = iv;
  textStored.insert(textStored.end(), textCipher->begin(), textCipher->end());
  EXPECT_EQ(StringCipher::Decrypt(engine::Crypto::ToBase64String(textStored), kPhrase), "plain text");
}

}  // namespace
