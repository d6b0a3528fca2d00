/*
 * Tests the primitive stream values: counted UTF-16 strings, fonts, pictures stored as a class
 * name, an int32 size and raw bytes, and the leading version. It pins exact bytes and checks that
 * pictures of each decodable class, and metafiles, rewrite byte for byte. An unknown class, a
 * non-zero version, every truncation and absurd counts must each fail with exactly one box in
 * desktop mode, while the unknown picture class shows none in web mode. The last system error
 * shows that the count check refuses before any buffer is sized.
 */
#include "model/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/error_report.h"
#include "platform/test_images.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

using test::ScopedMode;
using test::ScopedScriptedUi;

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(Primitives, EmptyStringIsFourZeroBytes) {
  TMemoryStream s;
  // The count is 0 and no units follow.
  ASSERT_TRUE(WriteStringToStream(&s, QString()));
  EXPECT_EQ(s.Data(), QByteArray(4, '\0'));
  s.Seek(0);
  QString back = "stale";
  // Reading an empty string clears the target instead of leaving its stale value.
  ASSERT_TRUE(ReadStringFromStream(&s, back));
  EXPECT_TRUE(back.isEmpty());
}

TEST(Primitives, StringsCountUtf16Units) {
  struct Case {
    QString value;
    const char* hex;
  };
  const Case cases[] = {
      // U+1F600 is the surrogate pair D83D DE00: two units.
      {QString::fromUcs4(U"\U0001F600"), "020000003dd800de"},
      {QString::fromUcs4(U"A\u00e9\U0001F600"), "040000004100e9003dd800de"},
      {QStringLiteral("Ab"), "020000004100" "6200"},
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    ASSERT_TRUE(WriteStringToStream(&s, c.value));
    EXPECT_EQ(s.Data(), Hex(c.hex)) << c.hex;
    s.Seek(0);
    QString back;
    ASSERT_TRUE(ReadStringFromStream(&s, back));
    EXPECT_EQ(back, c.value);
    // Nothing remains, so the reader took exactly the counted units and no more.
    EXPECT_EQ(s.Remaining(), 0);
  }
}

TEST(Primitives, FontWritesTheDocumentedBytes) {
  TKvFont font;
  font.Name = "Arial";
  font.Color = 0x00123456;
  font.Size = 10;
  font.Charset = 0xCC;
  font.Style = fsBold | fsUnderline;
  TMemoryStream s;
  ASSERT_TRUE(WriteFontToStream(&s, &font));
  // name (count 5 + UTF-16), colour, size, charset, style bits.
  EXPECT_EQ(s.Data(), Hex("05000000" "41007200690061006c00"
                          "56341200" "0a000000" "cc" "05"));
  s.Seek(0);
  TKvFont back;
  ASSERT_TRUE(ReadFontFromStream(&s, &back));
  EXPECT_EQ(back, font);
  // Either null pointer makes the write return false without writing.
  EXPECT_FALSE(WriteFontToStream(nullptr, &font));
  EXPECT_FALSE(WriteFontToStream(&s, nullptr));
}

TEST(Primitives, EmptyPictureIsAnEmptyClassName) {
  TKvPicture empty;
  TMemoryStream s;
  ASSERT_TRUE(WritePictureToStream(&s, &empty));
  // An empty picture is only the empty class-name string: a count of 0 with no size or bytes after
  // it.
  EXPECT_EQ(s.Data(), Hex("00000000"));
  s.Seek(0);
  TKvPicture back;
  back.AssignImage(test::MakePattern(2, 2));
  // Reading it replaces the 2×2 image the target held.
  ASSERT_TRUE(ReadPictureFromStream(&s, &back));
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(GetGraphicClassName(back), "None");
}

// The stored form of a picture: class name string, int32 size, the bytes.
QByteArray PictureStream(const QString& className, const QByteArray& bytes) {
  TMemoryStream s;
  PutString(s, className);
  s.WriteI32(int32_t(bytes.size()));
  s.WriteBytes(bytes);
  return s.Data();
}

TEST(Primitives, PicturesRoundTripByteForByte) {
  constexpr int kW = 20, kH = 12;
  auto pictures = test::DecodablePictures(kW, kH);
  pictures.push_back({"TMetafile", test::MinimalWmf(), 0});
  pictures.push_back({"TMetafile", test::MinimalEmf(), 0});
  for (const auto& enc : pictures) {
    SCOPED_TRACE(enc.className);
    ScopedScriptedUi ui;
    TKvPicture original;
    ASSERT_TRUE(original.Assign(enc.className, enc.bytes));
    TMemoryStream s;
    ASSERT_TRUE(WritePictureToStream(&s, &original));
    // The written stream is exactly the class name, size and bytes as given, so the picture keeps
    // the encoding untouched.
    EXPECT_EQ(s.Data(), PictureStream(enc.className, enc.bytes));

    s.Seek(0);
    TKvPicture back;
    ASSERT_TRUE(ReadPictureFromStream(&s, &back));
    EXPECT_EQ(back.ClassName(), enc.className);
    EXPECT_EQ(back.Data(), enc.bytes);
    // Only GIF pictures come back with Animate set.
    EXPECT_EQ(back.Animate, QByteArray(enc.className) == "TGIFImage");
    if (QByteArray(enc.className) == "TMetafile") {
      // Metafiles keep their bytes but give no drawable image.
      EXPECT_FALSE(back.IsDrawable());
      EXPECT_TRUE(back.Image().isNull());
    } else {
      // Each encoding supplies its own tolerance for comparing the decoded pattern.
      test::ExpectPattern(back.Image(), kW, kH, enc.tolerance);
    }

    TMemoryStream again;
    ASSERT_TRUE(WritePictureToStream(&again, &back));
    // Writing the read picture again gives the same bytes, so nothing is re-encoded on the way.
    EXPECT_EQ(again.Data(), s.Data());
    EXPECT_TRUE(ui.requests().empty());
  }
}

TEST(Primitives, UnknownPictureClassFails) {
  const QByteArray stream = PictureStream("TFoo", "abc");
  {
    ScopedScriptedUi ui;
    ScopedMode mode(ScopedMode::Desktop);
    TMemoryStream s(stream);
    TKvPicture p;
    p.AssignImage(test::MakePattern(2, 2));
    // A failed read also empties a picture that held an image.
    EXPECT_FALSE(ReadPictureFromStream(&s, &p));
    EXPECT_TRUE(p.IsEmpty());
    const auto r = ui.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].text.endsWith("/5206).")) << r[0].text.toStdString();
    EXPECT_EQ(r[0].title, "Error");
    EXPECT_EQ(r[0].icon, TMsgIcon::Error);
  }
  {
    ScopedScriptedUi ui;
    ScopedMode mode(ScopedMode::Web);
    TMemoryStream s(stream);
    TKvPicture p;
    // Web mode fails the same way but shows no box.
    EXPECT_FALSE(ReadPictureFromStream(&s, &p));
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_TRUE(ui.requests().empty());
  }
}

TEST(Primitives, VersionOtherThanZeroIsADataError) {
  ScopedMode mode(ScopedMode::Desktop);
  {
    ScopedScriptedUi ui;
    // Only the first int32 is the version; 1 is refused with an information-icon Data Error box,
    // unlike the error icon used for an unknown picture class.
    TMemoryStream s(Hex("01000000" "00000000"));
    EXPECT_FALSE(ReadVersion(s));
    const auto r = ui.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text, "Invalid data, maybe software version problem.");
    EXPECT_EQ(r[0].title, "Data Error");
    EXPECT_EQ(r[0].icon, TMsgIcon::Information);
  }
  {
    ScopedScriptedUi ui;
    TMemoryStream s(Hex("00000000"));
    // Version 0 passes without a box.
    EXPECT_TRUE(ReadVersion(s));
    EXPECT_TRUE(ui.requests().empty());
  }
}

// A reader of one stored value, run on a fresh stream.
struct TReaderCase {
  const char* name;
  QByteArray valid;
  std::function<bool(TStream&)> read;
};

// Builds one valid encoding per reader; the font name holds a surrogate pair, so the truncations
// include a cut between its two units.
std::vector<TReaderCase> ReaderCases() {
  TMemoryStream font;
  TKvFont f;
  f.Name = QString::fromUcs4(U"Sans \U0001F600");
  f.Style = fsItalic;
  WriteFontToStream(&font, &f);
  TMemoryStream str;
  WriteStringToStream(&str, QStringLiteral("hello"));
  const QByteArray png = test::EncodeImage(test::MakePattern(4, 4), "png");
  return {
      {"font", font.Data(), [](TStream& s) { TKvFont x; return ReadFontFromStream(&s, &x); }},
      {"picture", PictureStream("TPngImage", png), [](TStream& s) { TKvPicture x; return ReadPictureFromStream(&s, &x); }},
      {"string", str.Data(), [](TStream& s) { QString x; return ReadStringFromStream(&s, x); }},
  };
}

int ExpectedCode(const char* name) {
  const QByteArray n(name);
  // Maps a reader case to the location code its failures must end with; any name other than font
  // or picture is the string reader.
  return n == "font" ? kCodeFontRead : n == "picture" ? kCodePictureRead : kCodeStringRead;
}

TEST(Primitives, EveryTruncationFailsCleanly) {
  ScopedMode mode(ScopedMode::Desktop);
  for (const auto& c : ReaderCases()) {
    {
      TMemoryStream whole(c.valid);
      ScopedScriptedUi ui;
      // The full bytes must read with no box, so each later failure comes from the missing bytes
      // alone.
      ASSERT_TRUE(c.read(whole)) << c.name;
      EXPECT_TRUE(ui.requests().empty());
    }
    const QString suffix = "/" + QString::number(ExpectedCode(c.name)) + ").";
    // n runs from 0 to one byte short, trying every cut point inside counts, units and picture
    // data.
    for (qsizetype n = 0; n < c.valid.size(); ++n) {
      ScopedScriptedUi ui;
      TMemoryStream s(c.valid.left(n));
      EXPECT_FALSE(c.read(s)) << c.name << " prefix " << n;
      const auto r = ui.requests();
      ASSERT_EQ(r.size(), 1u) << c.name << " prefix " << n;
      EXPECT_TRUE(r[0].text.endsWith(suffix)) << r[0].text.toStdString();
    }
  }
}

TEST(Primitives, AbsurdCountsFailWithoutAllocating) {
  ScopedMode mode(ScopedMode::Desktop);
  TMemoryStream className;
  PutString(className, QStringLiteral("TPngImage"));
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // Counts tried are 0x7FFFFFFF, -1, the most negative int32 and, for the picture size, -5; each
  // must be refused whether it is too large for the data or negative.
  const Case cases[] = {
      {"string", Hex("ffffff7f" "41004200")},
      {"string", Hex("ffffffff" "41004200")},
      {"string", Hex("00000080")},
      {"picture", className.Data() + Hex("ffffff7f" "89504e47")},
      {"picture", className.Data() + Hex("fbffffff" "89504e47")},
      {"picture", Hex("ffffff7f" "5400")},  // the class name's own count
      {"font", Hex("ffffff7f" "4100")},
  };
  const auto readers = ReaderCases();
  for (const auto& c : cases) {
    ScopedScriptedUi ui;
    // Each case's name picks the matching reader from ReaderCases.
    const auto reader = std::find_if(readers.begin(), readers.end(),
                                     [&](const TReaderCase& r) { return QByteArray(r.name) == c.name; });
    TMemoryStream s(c.bytes);
    // Resetting the last error first means kErrBadCount afterwards can only come from this read.
    SetLastSystemError(0);
    EXPECT_FALSE(reader->read(s)) << c.bytes.toHex().constData();
    // Refused by the count check itself, before any buffer was sized from it.
    EXPECT_EQ(LastSystemError(), kErrBadCount) << c.bytes.toHex().constData();
    EXPECT_EQ(ui.requests().size(), 1u);
  }
}

}  // namespace
}  // namespace ovaro
