// Frames and messages at the edges: lengths onto the limit and past it, streams cut anywhere,
// unknown kinds and every field one step outside its range.
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "state/value_ranges.h"

namespace {

// Feeds byte streams to FrameDecoder and message bodies to decodeMessage, and checks the results
// at the limits and just past them. The frame tests build input with header() or frameOf(), then
// call feed, next until it stops giving frames, and finish for the end of the stream. The message
// tests first run the samples of everyKind() through encoding, decoding, cutting and lengthening.
// The field tests write bodies by hand through Body, so values outside the valid ranges can reach
// the decoder, and take their cases from one table.
Bytes header(uint32_t length) {
  Bytes b;
  ByteWriter(b).u32(length);
  return b;
}

// ---------------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------------

struct LengthCase {
  const char* name;
  // Wider than the wire's 32 bits but narrowed by the test, so a case must stay below 2^32 or it
  // would test another length.
  uint64_t length;
  bool accepted;
};

class FrameLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FrameLengthTest, OnlyLengthsFrom1ToTheLimitAreFrames) {
  const LengthCase& c = GetParam();
  FrameDecoder decoder;
  // The length goes in alone, so a refusal cannot depend on any body bytes, and a good length must
  // first give kNeedMore.
  const Bytes head = header(static_cast<uint32_t>(c.length));
  decoder.feed(head.data(), head.size());
  Bytes body;
  if (!c.accepted) {
    // Refused from the four length bytes alone: nothing is kept for the claimed length.
    EXPECT_EQ(decoder.next(body), FrameDecoder::Result::kError);
    EXPECT_FALSE(decoder.error().empty());
    EXPECT_EQ(decoder.pending(), 0u);
    // Bytes arriving after the refusal must not bring the decoder back to giving frames.
    const uint8_t more[16] = {};
    decoder.feed(more, sizeof more);
    EXPECT_EQ(decoder.next(body), FrameDecoder::Result::kError);
    return;
  }
  EXPECT_EQ(decoder.next(body), FrameDecoder::Result::kNeedMore);
  const Bytes content(static_cast<size_t>(c.length), 0x5a);
  decoder.feed(content.data(), content.size());
  ASSERT_EQ(decoder.next(body), FrameDecoder::Result::kFrame) << decoder.error();
  EXPECT_EQ(body, content);
  // Taking the frame uses it up: a second call asks for more bytes instead of giving the same body
  // again.
  EXPECT_EQ(decoder.next(body), FrameDecoder::Result::kNeedMore);
}

// 2^31 and all ones turn negative if the length is read as a signed 32-bit number, and a check
// against the upper limit alone would then let them through.
INSTANTIATE_TEST_SUITE_P(Lengths, FrameLengthTest,
                         ::testing::Values(LengthCase{"Zero", 0, false}, LengthCase{"One", 1, true},
                                           LengthCase{"Limit", kMaxFrameBody, true},
                                           LengthCase{"LimitPlusOne", kMaxFrameBody + 1, false},
                                           LengthCase{"TwoToThe31", uint64_t{1} << 31, false},
                                           LengthCase{"AllOnes", 0xffffffffu, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameDecoderTest, FramesComeWholeFromChunksOfAnySize) {
  // With four length bytes each, the frames take 7, 304 and 5 bytes, 316 in all. Chunks of 303
  // split the second one: the first chunk holds the first frame and 296 bytes of the second, and
  // the remaining 13 bytes hold its last 8 and the whole third.
  const Bytes first = {1, 2, 3}, second(300, 7), third = {9};
  Bytes stream;
  for (const Bytes* b : {&first, &second, &third}) {
    const Bytes f = frameOf(*b);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  for (size_t chunk : {size_t{1}, size_t{2}, size_t{5}, size_t{303}, stream.size()}) {
    FrameDecoder decoder;
    std::vector<Bytes> got;
    for (size_t at = 0; at < stream.size(); at += chunk) {
      decoder.feed(stream.data() + at, std::min(chunk, stream.size() - at));
      // One feed can complete several frames, so next is called until it has no more; with the
      // whole stream in one chunk, all three come from a single feed.
      Bytes body;
      while (decoder.next(body) == FrameDecoder::Result::kFrame) got.push_back(body);
    }
    ASSERT_EQ(got.size(), 3u) << "chunks of " << chunk;
    EXPECT_EQ(got[0], first);
    EXPECT_EQ(got[1], second);
    EXPECT_EQ(got[2], third);
    // At the end of a stream kNeedMore is the good answer: no part of a frame is left waiting.
    EXPECT_EQ(decoder.finish(), FrameDecoder::Result::kNeedMore);
  }
}

TEST(FrameDecoderTest, ALowerLimitRefusesFromTheLengthOnePastIt) {
  FrameDecoder decoder(kMaxHandshakeFrame);
  Bytes body;
  const Bytes atLimit = frameOf(Bytes(kMaxHandshakeFrame, 1));
  decoder.feed(atLimit.data(), atLimit.size());
  EXPECT_EQ(decoder.next(body), FrameDecoder::Result::kFrame);
  // Goes to the same decoder, so the lower limit must still hold after a frame has been accepted.
  const Bytes past = header(kMaxHandshakeFrame + 1);
  decoder.feed(past.data(), past.size());
  EXPECT_EQ(decoder.next(body), FrameDecoder::Result::kError);
  // A limit is never raised past the frame limit.
  FrameDecoder raised;
  raised.setLimit(kMaxFrameBody * 2);
  // This length lies below the doubled limit asked for, so it is refused only if setLimit caps the
  // request at kMaxFrameBody.
  const Bytes tooLong = header(kMaxFrameBody + 1);
  raised.feed(tooLong.data(), tooLong.size());
  EXPECT_EQ(raised.next(body), FrameDecoder::Result::kError);
}

TEST(FrameDecoderTest, AStreamThatEndsInsideAFrameIsAnError) {
  const Bytes frame = frameOf(Bytes(10, 1));
  // The frame is 14 bytes: 4 of length and 10 of body. The cuts at 1 and 3 stop inside the length,
  // 4 stops before the first body byte, and 13 is one byte short.
  for (size_t cut : {size_t{1}, size_t{3}, size_t{4}, size_t{13}}) {
    FrameDecoder decoder;
    decoder.feed(frame.data(), cut);
    Bytes body;
    // Until finish is called a cut frame is no error, since the rest could still arrive.
    EXPECT_EQ(decoder.next(body), FrameDecoder::Result::kNeedMore) << cut;
    EXPECT_EQ(decoder.finish(), FrameDecoder::Result::kError) << cut;
    EXPECT_NE(decoder.error().find("ended inside a frame"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

ProductionPlan samplePlan() {
  // The four shares add up to 100 and the order names five different categories; withCategory and
  // withKind spoil one byte of this plan at a time.
  return {{40, 30, 20, 10},
          {kCatShips, kCatTechLevel, kCatDefenses, kCatProduction, kCatDestroyers},
          0};
}

// One message of every kind with fields at the edges of their ranges.
std::vector<Message> everyKind() {
  ClientHello hello;
  hello.slot = 3;
  for (size_t i = 0; i < kGameIdBytes; ++i) hello.gameId[i] = static_cast<uint8_t>(i + 1);
  // Single marked bytes at chosen places make a lost or moved array byte visible when the
  // encodings are compared.
  hello.publicKey[31] = 0xee;
  ServerHello serverHello;
  serverHello.publicKey[0] = 0x11;
  ClientProof clientProof;
  clientProof.mac[5] = 5;
  ServerProof serverProof;
  serverProof.streamHeader[23] = 23;
  // The round trip and the cutting test both loop over this list, so a new kind of message or
  // order needs an entry here to be covered by them.
  return {hello,
          serverHello,
          clientProof,
          serverProof,
          Refusal{kProtocolVersion, "The invite is for another game."},
          Command{LaunchFleet{0, 999, kMaxShipCount, 0}},
          Command{SetPlanetPlan{999, samplePlan()}},
          Command{SetDefaultPlan{samplePlan()}},
          Command{SetAllPlans{samplePlan()}},
          Command{SetAutoMoveFields{kMaxAutoMoveCount, 0, "345"}},
          Command{SetAutoMoveFields{0, kMaxAutoMoveCount, ""}},
          Command{AutoMoveDoIt{25, 0, 999}},
          Command{SetHome{9, 9, 9}},
          Command{SetHome{-1, 4, 2}},
          Command{ProposeAlliance{5, 99, 0}},
          Command{AnswerAlliance{true}},
          Command{DissolveAlliance{}},
          Command{EndTurn{}},
          FullView{0x0123456789abcdefull, Bytes{1, 2, 3}},
          ViewUpdate{1, 2, Bytes(1000, 4)},
          RoundNotice{kMaxRound, 5, RoundEvent::kGameOver},
          AllianceOffer{0, 0, 99},
          CommandRefused{std::string(kMaxMessageText, 'x')},
          ErrorMessage{"A frame failed its authentication."},
          KeepAlive{}};
}

TEST(MessageTest, EveryKindComesBackAsItWasSent) {
  for (const Message& m : everyKind()) {
    const Bytes body = encodeMessage(m);
    const Decoded d = decodeMessage(body);
    ASSERT_TRUE(d.message) << "kind " << int{body[0]} << ": " << d.error;
    // For an order, index() tells only that it is a Command. Which order it is, and its fields,
    // are compared through the re-encoded bytes below.
    EXPECT_EQ(d.message->index(), m.index());
    EXPECT_EQ(encodeMessage(*d.message), body) << "kind " << int{body[0]};
  }
}

TEST(MessageTest, EveryBodyCutShortOrWithAByteMoreIsRefused) {
  for (const Message& m : everyKind()) {
    const Bytes body = encodeMessage(m);
    // Starts with the empty body and stops one byte before the full length, so each proper prefix
    // is tried.
    for (size_t n = 0; n < body.size(); ++n)
      EXPECT_FALSE(decodeMessage(body.data(), n).message)
          << "kind " << int{body[0]} << " cut at " << n;
    Bytes longer = body;
    // The fields before this byte are all valid, so the refusal has to come from checking that the
    // body was used up.
    longer.push_back(0);
    const Decoded d = decodeMessage(longer);
    EXPECT_FALSE(d.message) << "kind " << int{body[0]};
    EXPECT_NE(d.error.find("left over"), std::string::npos) << d.error;
  }
}

TEST(MessageTest, UnknownKindsAreRefusedByNumber) {
  // Orders are numbered from kFirstCommand on, one for each alternative of Command, so this sum is
  // the first number after them and moves along when an order is added.
  const int pastTheOrders =
      static_cast<int>(MessageKind::kFirstCommand) + static_cast<int>(std::variant_size_v<Command>);
  for (int kind : {0, 6, 15, pastTheOrders, 31, 39, 255}) {
    // Four bytes follow the kind, and the error text must name the kind, so a complaint about a
    // short body would not pass.
    const Bytes body = {static_cast<uint8_t>(kind), 0, 0, 0, 0};
    const Decoded d = decodeMessage(body);
    EXPECT_FALSE(d.message) << kind;
    EXPECT_NE(d.error.find("unknown kind " + std::to_string(kind)), std::string::npos) << d.error;
  }
}

// A body built field by field, so that any value can be written.
struct Body {
  Bytes bytes;
  // w writes into bytes, so bytes has to be declared first. The helpers below return bytes and
  // leave the Body behind.
  ByteWriter w{bytes};
  explicit Body(MessageKind kind) { w.u8(static_cast<uint8_t>(kind)); }
  // commandKind gives an order's kind as a plain number rather than a MessageKind, hence the
  // second constructor.
  explicit Body(uint8_t kind) { w.u8(kind); }
};

// Sectors are cut to 16 bits unsigned, while ships stay signed 32-bit so that -1 and INT32_MIN
// reach the decoder as they are.
Bytes launch(int from, int to, int32_t fighters, int32_t destroyers) {
  Body b(commandKind<LaunchFleet>());
  b.w.u16(static_cast<uint16_t>(from));
  b.w.u16(static_cast<uint16_t>(to));
  b.w.i32(fighters);
  b.w.i32(destroyers);
  return b.bytes;
}

Bytes planetPlan(int sector, const ProductionPlan& p) {
  Body b(commandKind<SetPlanetPlan>());
  b.w.u16(static_cast<uint16_t>(sector));
  writePlan(b.w, p);
  return b.bytes;
}

Bytes defaultPlan(const ProductionPlan& p) {
  Body b(commandKind<SetDefaultPlan>());
  writePlan(b.w, p);
  return b.bytes;
}

// Serves SetHome, ProposeAlliance and AllianceOffer, which all carry three single bytes after the
// kind. Negative values wrap: -1 is written as 255 and -2 as 254, and for a home's first byte only
// the former is accepted.
Bytes threeBytes(uint8_t kind, int a, int b, int c) {
  Body body(kind);
  body.w.u8(static_cast<uint8_t>(a));
  body.w.u8(static_cast<uint8_t>(b));
  body.w.u8(static_cast<uint8_t>(c));
  return body.bytes;
}

Bytes answer(int accept) {
  Body b(commandKind<AnswerAlliance>());
  b.w.u8(static_cast<uint8_t>(accept));
  return b.bytes;
}

// The array type makes the compiler check the length: a literal must have exactly four characters
// besides its closing NUL, which is not sent.
Bytes autoMoveFields(int32_t fighters, int32_t destroyers, const char (&target)[5]) {
  Body b(commandKind<SetAutoMoveFields>());
  b.w.i32(fighters);
  b.w.i32(destroyers);
  b.w.bytes(reinterpret_cast<const uint8_t*>(target), 4);
  return b.bytes;
}

Bytes doIt(int32_t fighters, int32_t destroyers, int target) {
  Body b(commandKind<AutoMoveDoIt>());
  b.w.i32(fighters);
  b.w.i32(destroyers);
  b.w.u16(static_cast<uint16_t>(target));
  return b.bytes;
}

// The length is written from size() and the text copied by count, so a NUL inside the text is sent
// like any other character.
Bytes textMessage(MessageKind kind, const std::string& text) {
  Body b(kind);
  b.w.u16(static_cast<uint16_t>(text.size()));
  b.w.bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return b.bytes;
}

Bytes roundNotice(int32_t round, int player, int event) {
  Body b(MessageKind::kRoundNotice);
  b.w.i32(round);
  b.w.u8(static_cast<uint8_t>(player));
  b.w.u8(static_cast<uint8_t>(event));
  return b.bytes;
}

// The claimed length and the bytes really present are set apart, so a body can promise 2^31 bytes
// and hold 8.
Bytes view(uint32_t claimed, size_t actual) {
  Body b(MessageKind::kFullView);
  b.w.u64(1);
  b.w.u32(claimed);
  b.w.bytes(Bytes(actual, 0).data(), actual);
  return b.bytes;
}

// Uses this program's version, because a hello of another version is accepted without its slot
// being checked.
Bytes helloWithSlot(int slot) {
  Body b(MessageKind::kClientHello);
  b.w.u16(kProtocolVersion);
  b.w.bytes(Bytes(kGameIdBytes, 1).data(), kGameIdBytes);
  b.w.u8(static_cast<uint8_t>(slot));
  b.w.bytes(Bytes(kPublicKeyBytes, 2).data(), kPublicKeyBytes);
  return b.bytes;
}

// Changes the last place of the order. As the sample already has kCatDestroyers there, passing
// that code gives the sample back, and the case with code 5 differs from it in this one byte.
ProductionPlan withCategory(uint8_t code) {
  ProductionPlan p = samplePlan();
  p.order[4] = code;
  return p;
}

ProductionPlan withKind(uint8_t absolute) {
  ProductionPlan p = samplePlan();
  p.absolute = absolute;
  return p;
}

struct FieldCase {
  const char* name;
  Bytes body;
  bool accepted;
  // Left empty, the map takes sectors 0 to 999; only cases for a smaller map set it.
  MapExtents map = {};
};

// The highest coordinate on each axis. A sector's three digits are its coordinates, so 990 lies on
// this map and 991 does not.
const MapExtents kFlat = {9, 9, 0};

class FieldRangeTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldRangeTest, EachFieldIsCheckedBeforeUse) {
  const FieldCase& c = GetParam();
  const Decoded d = decodeMessage(c.body, c.map);
  EXPECT_EQ(d.message.has_value(), c.accepted) << d.error;
  // A refusal must also say why, though the wording is left open here.
  if (!c.accepted) {
    EXPECT_FALSE(d.error.empty());
  }
}

// Most limits come as a pair, the last good value and the first bad one: sector 999 and 1000, or
// event 4 and 5. A case without a map uses the full one, and kFlat makes the same kind of field
// fail earlier. In AutoMoveTargetPastItsEnd the literal is split because \0 followed by 2 would be
// read as one octal escape; that target has a digit after its first NUL and is refused, while an
// all-NUL target is accepted as empty.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldRangeTest,
    ::testing::Values(
        FieldCase{"LaunchToSector999", launch(0, 999, 1, 1), true},
        FieldCase{"LaunchToSector1000", launch(0, 1000, 1, 1), false},
        FieldCase{"LaunchFromSector65535", launch(65535, 1, 1, 1), false},
        FieldCase{"FlatMapSector990", launch(990, 0, 1, 0), true, kFlat},
        FieldCase{"FlatMapSector991", launch(991, 0, 1, 0), false, kFlat},
        FieldCase{"FightersMinusOne", launch(1, 2, -1, 0), false},
        FieldCase{"DestroyersMinimum", launch(1, 2, 0, INT32_MIN), false},
        FieldCase{"FightersAtTheLimit", launch(1, 2, kMaxShipCount, 0), true},
        FieldCase{"FightersPastTheLimit", launch(1, 2, kMaxShipCount + 1, 0), false},
        FieldCase{"DestroyersHuge", launch(1, 2, 0, INT32_MAX), false},
        FieldCase{"PlanOnSector999", planetPlan(999, samplePlan()), true},
        FieldCase{"PlanOnSector1000", planetPlan(1000, samplePlan()), false},
        FieldCase{"PlanCategoryDestroyers", defaultPlan(withCategory(kCatDestroyers)), true},
        FieldCase{"PlanCategoryFive", defaultPlan(withCategory(5)), false},
        FieldCase{"PlanKindTwo", planetPlan(5, withKind(2)), false},
        FieldCase{"AutoMoveFieldsAt9999",
                  autoMoveFields(kMaxAutoMoveCount, kMaxAutoMoveCount, "999\0"), true},
        FieldCase{"AutoMoveFieldsEmptyTarget", autoMoveFields(0, 0, "\0\0\0\0"), true},
        FieldCase{"AutoMoveFieldsAt10000", autoMoveFields(kMaxAutoMoveCount + 1, 0, "1\0\0\0"),
                  false},
        FieldCase{"AutoMoveFieldsNegative", autoMoveFields(0, -1, "1\0\0\0"), false},
        FieldCase{"AutoMoveTargetOfFourDigits", autoMoveFields(0, 0, "1234"), false},
        FieldCase{"AutoMoveTargetWithALetter", autoMoveFields(0, 0, "1a\0\0"), false},
        FieldCase{"AutoMoveTargetPastItsEnd",
                  autoMoveFields(0, 0,
                                 "1\0\0"
                                 "2"),
                  false},
        FieldCase{"DoItAt9999", doIt(kMaxAutoMoveCount, 0, 999), true},
        FieldCase{"DoItAt10000", doIt(0, kMaxAutoMoveCount + 1, 0), false},
        FieldCase{"DoItOffTheMap", doIt(0, 0, 1000), false},
        FieldCase{"HomeAt999", threeBytes(commandKind<SetHome>(), 9, 9, 9), true},
        FieldCase{"HomeNone", threeBytes(commandKind<SetHome>(), -1, 0, 0), true},
        FieldCase{"HomeAtX10", threeBytes(commandKind<SetHome>(), 10, 0, 0), false},
        FieldCase{"HomeAtXMinus2", threeBytes(commandKind<SetHome>(), -2, 0, 0), false},
        FieldCase{"HomeAboveTheFlatMap", threeBytes(commandKind<SetHome>(), 0, 0, 1), false, kFlat},
        FieldCase{"ProposeToSlot5", threeBytes(commandKind<ProposeAlliance>(), 5, 0, 0), true},
        FieldCase{"ProposeToSlot6", threeBytes(commandKind<ProposeAlliance>(), 6, 0, 0), false},
        FieldCase{"ProposeShare99", threeBytes(commandKind<ProposeAlliance>(), 1, 99, 99), true},
        FieldCase{"ProposeShare100", threeBytes(commandKind<ProposeAlliance>(), 1, 100, 0), false},
        FieldCase{"ProposeShare255", threeBytes(commandKind<ProposeAlliance>(), 1, 0, 255), false},
        FieldCase{"OfferFromSlot5",
                  threeBytes(static_cast<uint8_t>(MessageKind::kAllianceOffer), 5, 0, 0), true},
        FieldCase{"OfferFromSlot6",
                  threeBytes(static_cast<uint8_t>(MessageKind::kAllianceOffer), 6, 0, 0), false},
        FieldCase{"AnswerYes", answer(1), true}, FieldCase{"AnswerTwo", answer(2), false},
        FieldCase{"HelloSlot3", helloWithSlot(3), true},
        FieldCase{"HelloSlot4", helloWithSlot(4), false},
        FieldCase{"RoundAtTheLimit", roundNotice(kMaxRound, 0, 1), true},
        FieldCase{"RoundNegative", roundNotice(-1, 0, 1), false},
        FieldCase{"RoundCurrentPlayer6", roundNotice(3, 6, 1), false},
        FieldCase{"RoundEventZero", roundNotice(3, 0, 0), false},
        FieldCase{"RoundEventFour", roundNotice(3, 0, 4), true},
        FieldCase{"RoundEventFive", roundNotice(3, 0, 5), false},
        FieldCase{"TextAtTheLimit",
                  textMessage(MessageKind::kCommandRefused, std::string(kMaxMessageText, 'a')),
                  true},
        FieldCase{"TextPastTheLimit",
                  textMessage(MessageKind::kCommandRefused, std::string(kMaxMessageText + 1, 'a')),
                  false},
        FieldCase{"TextWithNewline", textMessage(MessageKind::kError, "two\nlines"), false},
        FieldCase{"TextWithNul", textMessage(MessageKind::kError, std::string("a\0b", 3)), false},
        FieldCase{"ViewClaiming2To31", view(0x80000000u, 8), false},
        FieldCase{"ViewClaimingMoreThanItHolds", view(100, 99), false},
        FieldCase{"ViewHoldingWhatItClaims", view(100, 100), true}),
    [](const auto& info) { return std::string(info.param.name); });

// In a hello of this version the 0xff bytes would put 255 in the slot and be refused. That they
// pass here shows that decoding stops at a foreign version, so the caller still gets to see its
// number.
TEST(MessageTest, AHelloOfAnotherVersionDecodesToItsVersion) {
  Body b(MessageKind::kClientHello);
  b.w.u16(kProtocolVersion + 1);
  b.w.bytes(Bytes(50, 0xff).data(), 50);  // whatever that version sends
  const Decoded d = decodeMessage(b.bytes);
  ASSERT_TRUE(d.message) << d.error;
  EXPECT_EQ(std::get<ClientHello>(*d.message).version, kProtocolVersion + 1);
}

TEST(MessageTest, SectorsLieOnTheMapOfTheGame) {
  EXPECT_TRUE(onMap(0, {}));
  EXPECT_TRUE(onMap(999, {}));
  EXPECT_FALSE(onMap(1000, {}));
  EXPECT_FALSE(onMap(-1, {}));
  EXPECT_TRUE(onMap(990, kFlat));
  // 909 is below 990 yet off the map, since its last digit is above 0: each digit is checked, not
  // the number as a whole.
  EXPECT_FALSE(onMap(909, kFlat));
}

}  // namespace
