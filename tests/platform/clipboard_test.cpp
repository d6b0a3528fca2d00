/*
 * Tests the clipboard block, a 32-bit little-endian byte count followed by the data, and the round
 * trip of a stream into and back out of the system clipboard under a named MIME format. A paste
 * must leave the target stream untouched whenever the block is missing or malformed.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "platform/byte_stream.h"

namespace ovaro {
namespace {

// The count is written as given, whatever the payload's length, so the tests can build blocks
// whose count and data disagree.
QByteArray Block(int32_t count, const QByteArray& payload) {
  TMemoryStream s;
  s.WriteI32(count);
  s.WriteBytes(payload);
  return s.Data();
}

TEST(Clipboard, BlockLayoutAndChecks) {
  // "abc" becomes the count 03000000 followed by the bytes 616263.
  EXPECT_EQ(MakeClipboardBlock("abc").toHex(), QByteArray("03000000616263"));
  EXPECT_EQ(MakeClipboardBlock(QByteArray()).toHex(), QByteArray("00000000"));
  struct Case {
    QByteArray block;
    bool ok;
    QByteArray data;
  };
  const Case cases[] = {
      {Block(3, "abc"), true, "abc"},
      {Block(0, ""), true, ""},
      {Block(2, "abcd"), true, "ab"},  // a block may be larger than its count
      {Block(4, "abc"), false, ""},    // the count runs past the block
      {Block(0x7FFFFFFF, "abc"), false, ""},
      {Block(-1, "abc"), false, ""},
      {QByteArray("\x01\x00\x00", 3), false, ""},  // no room for the count
      {QByteArray(), false, ""},
  };
  for (const auto& c : cases) {
    // Starting from "stale" shows that a failed parse clears the output to empty and a successful
    // one replaces it.
    QByteArray data = "stale";
    EXPECT_EQ(ParseClipboardBlock(c.block, data), c.ok) << c.block.toHex().constData();
    EXPECT_EQ(data, c.data) << c.block.toHex().constData();
  }
}

TEST(Clipboard, CopyThenPasteThroughTheSystemClipboard) {
  // The length is given explicitly, so the embedded zero bytes and 0xFF stay in the payload.
  const QByteArray payload("\x00\x01\x02objects\xFF", 11);
  TMemoryStream source(QByteArray("skip") + payload);
  // The four bytes of "skip" are passed over, so only the payload reaches the clipboard.
  source.Seek(4);  // the copy starts at the current position
  ASSERT_TRUE(CopyStreamToClipboard(&source, "OvaroObjects"));
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->data("OvaroObjects"), MakeClipboardBlock(payload));

  TMemoryStream target(QByteArray("old contents that are longer"));
  // A paste replaces all of the target's old, longer contents and leaves the position at the end
  // of the pasted data.
  ASSERT_TRUE(PasteStreamFromClipboard(&target, "OvaroObjects"));
  EXPECT_EQ(target.Data(), payload);
  EXPECT_EQ(target.Position(), payload.size());

  // Another format name finds nothing; nil streams do nothing.
  TMemoryStream other;
  EXPECT_FALSE(PasteStreamFromClipboard(&other, "OvaroActions"));
  EXPECT_EQ(other.Size(), 0);
  EXPECT_FALSE(PasteStreamFromClipboard(nullptr, "OvaroObjects"));
  EXPECT_FALSE(CopyStreamToClipboard(nullptr, "OvaroObjects"));
}

TEST(Clipboard, PasteRefusesMalformedBlocks) {
  for (const QByteArray& bad : {Block(100, "abc"), Block(-4, "abcd"), QByteArray("\x02", 1)}) {
    // setMimeData hands ownership of the object to the clipboard, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData("OvaroActions", bad);
    QGuiApplication::clipboard()->setMimeData(mime);
    TMemoryStream target(QByteArray("keep"));
    EXPECT_FALSE(PasteStreamFromClipboard(&target, "OvaroActions")) << bad.toHex().constData();
    EXPECT_EQ(target.Data(), QByteArray("keep"));
  }
  // Once the clipboard is cleared no format is present, so even an empty target gets no paste.
  QGuiApplication::clipboard()->clear();
  TMemoryStream target;
  EXPECT_FALSE(PasteStreamFromClipboard(&target, "OvaroActions"));
}

}  // namespace
}  // namespace ovaro
