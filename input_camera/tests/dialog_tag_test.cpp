// Dialog tags: value tags of both kinds, sound keys, the callback and the runner's calling order.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "input_camera/DialogTagParser.h"

namespace game {
namespace {

using Value = std::optional<std::string>;

// value keeps "no value" (nullopt) apart from an empty string, and the comparison in the test does
// too.
struct ParseCase {
  const char* tag;
  DialogTagKind kind;
  Value value;
};

// A value stays text: Reply.3 gives the string 3, not a number.
TEST(DialogTagParse, Table) {
  const ParseCase cases[] = {
      {"Speaker.Anna", DialogTagKind::Speaker, "Anna"},
      {"Reply.3", DialogTagKind::Reply, "3"},
      {"Reply.Happy face", DialogTagKind::Reply, "Happy face"},
      // Kind 1 is tried first: a kind-2 prefix after it is part of the value.
      {"Speaker.Reply.2", DialogTagKind::Speaker, "Reply.2"},
      // A prefix with nothing after it, the bare names and other words match no kind.
      {"Speaker.", DialogTagKind::None, std::nullopt},
      {"Reply.", DialogTagKind::None, std::nullopt},
      {"Reply", DialogTagKind::None, std::nullopt},
      {"Speaker", DialogTagKind::None, std::nullopt},
      {"", DialogTagKind::None, std::nullopt},
      {"Greeting", DialogTagKind::None, std::nullopt},
      // Letter case and the exact characters count (ordinal comparison).
      {"speaker.Anna", DialogTagKind::None, std::nullopt},
      {"REPLY.3", DialogTagKind::None, std::nullopt},
      {" Reply.3", DialogTagKind::None, std::nullopt},
      {"Speaker .Anna", DialogTagKind::None, std::nullopt},
      {"Speakerx.Anna", DialogTagKind::None, std::nullopt},
      {"Reply:3", DialogTagKind::None, std::nullopt},
  };
  for (const ParseCase& c : cases) {
    // Puts the tag into a failure message, as every row is checked by the same two lines.
    SCOPED_TRACE(c.tag);
    const DialogTagParse got = DialogTagParser::Parse(c.tag);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.value, c.value);
  }
}

TEST(DialogTagParse, PrefixesComeFromTheMemberNames) {
  EXPECT_EQ(DialogTagParser::PrefixOf(DialogTagKind::Speaker), "Speaker.");
  EXPECT_EQ(DialogTagParser::PrefixOf(DialogTagKind::Reply), "Reply.");
  // StripPrefix answers an exact match with an empty string and a text shorter than the prefix
  // with nullopt. Parse treats the empty rest as no match, so Reply. becomes kind None in the
  // table above.
  EXPECT_EQ(DialogTagParser::StripPrefix("Reply.", "Reply."), std::optional<std::string>(""));
  EXPECT_EQ(DialogTagParser::StripPrefix("Reply.7", "Reply."), std::optional<std::string>("7"));
  EXPECT_EQ(DialogTagParser::StripPrefix("Rep", "Reply."), std::nullopt);
}

// The key is whatever follows the first colon, even with nothing before it; nullopt means the tag
// has no colon at all.
TEST(DialogTagSoundKey, Table) {
  struct Case {
    const char* tag;
    Value key;
  };
  const Case cases[] = {
      {"voice:Hello01", "Hello01"},
      {"voice:", ""},             // empty key: the runner handles the tag instead
      {"a:b:c", "b:c"},           // everything after the first separator
      {":lead", "lead"},
      {"Speaker.Anna", std::nullopt},
      {"", std::nullopt},
  };
  DialogTagParser parser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(parser.GetSoundKey(c.tag), c.key);
  }
}

// One callback call as it was received. The defaulted comparison lets whole vectors of calls be
// compared at once.
struct Seen {
  DialogTagKind kind;
  Value value;
  bool operator==(const Seen&) const = default;
};

class DialogTagCallbackTest : public ::testing::Test {
 protected:
  // The callback keeps only the pointer, so the vector must live as long as tags may be handled. A
  // test that removes the callback later keeps the returned object for the subtraction.
  DialogTagCallback Recorder(std::vector<Seen>* into) {
    return DialogTagCallback([into](DialogTagKind k, const Value& v) { into->push_back({k, v}); });
  }
  DialogTagParser parser;
  std::vector<Seen> first, second;
};

// Subscribers run in the order they were added, for tags of no kind as well: three tags give a, b
// three times, and the recorder gets two None calls and one Reply with value 4.
TEST_F(DialogTagCallbackTest, EveryHandledTagReachesTheSubscribersInOrder) {
  std::vector<std::string> order;
  const DialogTagCallback a([&](DialogTagKind, const Value&) { order.push_back("a"); });
  const DialogTagCallback b([&](DialogTagKind, const Value&) { order.push_back("b"); });
  const DialogTagCallback rec = Recorder(&first);
  // SetOnTag replaces what was set, so a subscriber is added by combining it with the current
  // callback first.
  parser.SetOnTag(parser.OnTag() + a);
  parser.SetOnTag(parser.OnTag() + b);
  parser.SetOnTag(parser.OnTag() + rec);

  parser.HandleTag("Speaker.");     // a bare prefix is still reported, as kind 0
  parser.HandleTag("Reply");        // the reply marker too
  parser.HandleTag("Reply.4");
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
  EXPECT_EQ(first, (std::vector<Seen>{{DialogTagKind::None, std::nullopt},
                                      {DialogTagKind::None, std::nullopt},
                                      {DialogTagKind::Reply, "4"}}));
}

TEST_F(DialogTagCallbackTest, RemoveThenAddNeverDoublesAndRemoveTakesOnlyItsOwn) {
  const DialogTagCallback mine = Recorder(&first);
  const DialogTagCallback other = Recorder(&second);
  parser.SetOnTag(parser.OnTag() + other);
  // The first removal finds nothing and the later ones take out the entry of the round before, so
  // three rounds leave one of mine beside other and count() is 2.
  for (int i = 0; i < 3; ++i) {
    parser.SetOnTag(parser.OnTag() - mine);
    parser.SetOnTag(parser.OnTag() + mine);
  }
  EXPECT_EQ(parser.OnTag().count(), 2u);
  parser.HandleTag("Speaker.Bo");
  EXPECT_EQ(first.size(), 1u);

  parser.SetOnTag(parser.OnTag() - mine);
  parser.HandleTag("Speaker.Bo");
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second.size(), 2u);
  // Removing what is not there changes nothing.
  parser.SetOnTag(parser.OnTag() - mine);
  EXPECT_EQ(parser.OnTag().count(), 1u);
}

// Passes when neither call throws: once with the callback never set, once after an empty one was
// assigned.
TEST_F(DialogTagCallbackTest, WithoutSubscribersHandlingJustParses) {
  EXPECT_FALSE(parser.OnTag());
  parser.HandleTag("Speaker.Anna");
  parser.SetOnTag({});
  parser.HandleTag("Reply.1");
  SUCCEED();
}

TEST_F(DialogTagCallbackTest, AFailingHandlerStopsTheLaterOnesAndPassesTheFailureOn) {
  const DialogTagCallback boom([](DialogTagKind, const Value&) { throw std::runtime_error("bad handler"); });
  // The throwing callback must stand first; a recorder in front of it would already have been
  // called.
  parser.SetOnTag(boom + Recorder(&first));
  EXPECT_THROW(parser.HandleTag("Reply.1"), std::runtime_error);
  EXPECT_TRUE(first.empty());
}

}  // namespace
}  // namespace game
