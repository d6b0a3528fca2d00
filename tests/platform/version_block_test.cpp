/*
 * Tests the version-resource block: BuildVersionBlock makes a block from template settings,
 * FindVersionValue and ReadVersionString walk it by a path of keys, and WriteVersionString and
 * WriteFixedFileVersion patch a copy in place without changing its size. Small helpers locate a
 * node by its UTF-16 key and read or write little-endian fields at byte offsets. Each test builds
 * a fresh block, and the write tests compare the patched copy against the untouched one. The later
 * tests damage blocks on purpose and expect lookups and writes to refuse them with
 * EResourceUpdateError texts.
 */
#include "platform/version_block.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <functional>

namespace ovaro {
namespace {

// The default gives FileVersion its usual room, while callers pass a smaller unit count to test
// how texts are cut to a narrower template.
TVersionBlockSettings TemplateSettings(int fileVersionUnits = kFileVersionUnits) {
  TVersionBlockSettings s;
  s.major = 0;
  s.minor = 1;
  s.companyName = "Tessaly";
  s.fileDescription = "Ovaro";
  s.legalCopyright = "Copyright";
  s.fileVersionUnits = fileVersionUnits;
  return s;
}

// Each QChar becomes its UTF-16 code unit as two little-endian bytes, followed by a two-byte null,
// so "ab" gives 61 00 62 00 00 00, matching how keys sit in the block.
QByteArray Utf16Key(const QString& key) {
  QByteArray out;
  for (QChar c : key) {
    out.append(char(c.unicode() & 0xFF));
    out.append(char(c.unicode() >> 8));
  }
  return out.append(2, '\0');
}

// The start of the node whose key is `key` (header is 6 bytes before the key).
qsizetype NodeOffset(const QByteArray& block, const QString& key) {
  // The first match wins, and a missing key gives -1, which fails the expectation and returns -7.
  const qsizetype k = block.indexOf(Utf16Key(key));
  EXPECT_GE(k, 6) << key.toStdString();
  return k - 6;
}

// There is no bounds check, so the caller must leave 2 (or 4) bytes after pos.
uint16_t U16(const QByteArray& b, qsizetype pos) { return qFromLittleEndian<uint16_t>(b.constData() + pos); }
uint32_t U32(const QByteArray& b, qsizetype pos) { return qFromLittleEndian<uint32_t>(b.constData() + pos); }
void SetU16(QByteArray& b, qsizetype pos, uint16_t v) { qToLittleEndian(v, b.data() + pos); }

QString Spaces(int n) { return QString(n, u' '); }

// Another exception type escapes and fails the test, and a call that returns normally yields "no
// error".
std::string ErrorOf(auto&& call) {
  try {
    call();
  } catch (const EResourceUpdateError& e) {
    return e.what();
  }
  return "no error";
}

TEST(VersionBlock, LayoutFollowsTheFormat) {
  const QByteArray block = BuildVersionBlock(TemplateSettings());
  // The first three words are the total length, the value length and the type, and the root's
  // length equals the block size, so nothing follows the root.
  EXPECT_EQ(U16(block, 0), block.size());
  EXPECT_EQ(U16(block, 2), kFixedFileInfoBytes);
  EXPECT_EQ(U16(block, 4), 0);  // binary
  // 32 bytes are 15 characters of two bytes each plus the two-byte null.
  EXPECT_EQ(block.mid(6, 32), Utf16Key("VS_VERSION_INFO"));

  // The fixed information right after the root key, on its 4-byte boundary.
  const auto root = FindVersionValue(block, {"VS_VERSION_INFO"});
  ASSERT_TRUE(root);
  // The 6-byte header and the 32 key bytes end at 38, which rounds up to the 4-byte boundary at
  // 40, and 52 bytes are the 13 words checked below.
  EXPECT_EQ(root->offset, 40);
  EXPECT_EQ(root->byteLength, 52);
  // Words 2 and 3, at offsets 48 and 52, are the ones WriteFixedFileVersion later overwrites.
  const uint32_t expected[13] = {0xFEEF04BD, 0x00010000, 0x00000001, 0, 0x00000001, 0, 0x3F, 0, 4, 1, 0, 0, 0};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(U32(block, 40 + 4 * i), expected[i]) << "word " << i;

  // Children on 4-byte boundaries; the root's length ends with its last child.
  EXPECT_EQ(NodeOffset(block, "StringFileInfo"), 92);
  const qsizetype varInfo = NodeOffset(block, "VarFileInfo");
  // The sibling starts at the end of StringFileInfo rounded up to a multiple of 4, so an end of
  // 1021 would give 1024.
  EXPECT_EQ(varInfo, (92 + U16(block, 92) + 3) / 4 * 4);
  // VarFileInfo is the last child, so its end is the end of the block.
  EXPECT_EQ(varInfo + U16(block, varInfo), block.size());
  // VarFileInfo -> Translation (U.S. English, code page 1252), byte for byte.
  EXPECT_EQ(block.mid(varInfo).toHex(' '),
            QByteArray("44 00 00 00 01 00 56 00 61 00 72 00 46 00 69 00 6c 00 65 00 49 00 6e 00 66 00 6f 00 "
                       "00 00 00 00 24 00 04 00 00 00 54 00 72 00 61 00 6e 00 73 00 6c 00 61 00 74 00 69 00 "
                       "6f 00 6e 00 00 00 00 00 09 04 e4 04"));
  // A text entry: length, units with the null, type 1, key, padding, value.
  const qsizetype original = NodeOffset(block, "OriginalFilename");
  EXPECT_EQ(original % 4, 0);
  // 52 is 0x34: the 6-byte header and 34 key bytes reach 40, which is already aligned, and the 12
  // bytes of "ovaro" plus its null follow.
  EXPECT_EQ(block.mid(original, 52),
            QByteArray::fromHex("340006000100") + Utf16Key("OriginalFilename") + Utf16Key("ovaro"));
}

TEST(VersionBlock, TemplateValuesReadBack) {
  const QByteArray block = BuildVersionBlock(TemplateSettings());
  struct Case {
    const char* key;
    QString text;
    int valueLength;
  };
  // Template texts are padded with spaces to fill their room, 100 characters plus the null for the
  // names and 23 plus the null for FileVersion, while empty values hold only the null.
  const Case cases[] = {
      {"CompanyName", "Tessaly" + Spaces(93), 101},
      {"FileDescription", "Ovaro" + Spaces(95), 101},
      {"LegalCopyright", "Copyright" + Spaces(91), 101},
      {"FileVersion", "0.1.0.0" + Spaces(16), 24},
      {"InternalName", "", 1},
      {"LegalTrademarks", "", 1},
      {"OriginalFilename", "ovaro", 6},
      {"ProductName", "", 1},
      {"ProductVersion", "0.1.0.0", 8},
  };
  for (const Case& c : cases) {
    const auto v = FindVersionValue(block, StringTablePath(c.key));
    ASSERT_TRUE(v) << c.key;
    EXPECT_TRUE(v->isText);
    EXPECT_EQ(v->valueLength, c.valueLength) << c.key;
    EXPECT_EQ(v->offset % 4, 0) << c.key;
    EXPECT_EQ(ReadVersionString(block, StringTablePath(c.key)), c.text) << c.key;
  }
  // Keys fold a-z only: the lower-case table name finds the same value; other
  // differences do not.
  EXPECT_EQ(ReadVersionString(block, {"vs_version_info", "stringfileinfo", "040904e4", "originalfilename"}),
            QString("ovaro"));
  // The trailing space makes the key differ beyond case, so nothing is found.
  EXPECT_FALSE(FindVersionValue(block, {"VS_VERSION_INFO", "StringFileInfo", "040904E4 ", "CompanyName"}));
  EXPECT_FALSE(FindVersionValue(block, StringTablePath("Comments")));
  // An empty path names no node.
  EXPECT_FALSE(FindVersionValue(block, {}));
}

TEST(VersionBlock, TextsAreWrittenInPlaceWithinTheTemplateRoom) {
  const QString padded1234567 = QString("1.2.34.567").leftJustified(23, u' ');
  struct Case {
    const char* what;
    int templateUnits;
    const char* key;
    QString text;
    QString expected;
  };
  const Case cases[] = {
      {"long company cut", 23, "CompanyName", QString(120, u'C'), QString(100, u'C')},
      {"10 chars padded", 23, "CompanyName", QString("Short Name").leftJustified(100, u' '),
       "Short Name" + Spaces(90)},
      {"shorter keeps old units", 23, "CompanyName", "Ab", "Abssaly" + Spaces(93)},
      {"version fits 23", 23, "FileVersion", padded1234567, padded1234567},
      {"version cut by 9", 9, "FileVersion", padded1234567, "1.2.34.56"},
      {"short version in 9", 9, "FileVersion", QString("1.0.0.0").leftJustified(23, u' '), "1.0.0.0  "},
      {"outside code page", 23, "LegalCopyright",
       QString::fromUtf8("Caf\u00e9 \u20ac\u2122 \u0100\u4e2d\U0001F600!").leftJustified(100, u' '),
       QString::fromUtf8("Caf\u00e9 \u20ac\u2122 ??" "?!").leftJustified(100, u' ')},
      {"original blanked", 23, "OriginalFilename", Spaces(5), Spaces(5)},
      {"empty value takes nothing", 23, "ProductName", "Name", ""},
  };
  for (const Case& c : cases) {
    const QByteArray before = BuildVersionBlock(TemplateSettings(c.templateUnits));
    QByteArray block = before;
    WriteVersionString(block, StringTablePath(c.key), c.text);
    EXPECT_EQ(ReadVersionString(block, StringTablePath(c.key)), c.expected) << c.what;
    // Only the value's units before its null changed; size, lengths and null did not.
    ASSERT_EQ(block.size(), before.size()) << c.what;
    const auto v = FindVersionValue(block, StringTablePath(c.key));
    ASSERT_TRUE(v);
    // The room is the units before the null, in bytes, so 101 units give 200 bytes.
    const qsizetype room = 2 * (v->valueLength - 1);
    EXPECT_EQ(block.left(v->offset), before.left(v->offset)) << c.what;
    EXPECT_EQ(block.mid(v->offset + room), before.mid(v->offset + room)) << c.what;
  }
}

TEST(VersionBlock, FixedFileVersionIsWrittenAtItsPlace) {
  const QByteArray before = BuildVersionBlock(TemplateSettings());
  QByteArray block = before;
  WriteFixedFileVersion(block, 1, 2, 34, 567);
  // The major version goes in the high 16 bits: 1 * 65536 + 2 = 0x00010002.
  EXPECT_EQ(U32(block, 40 + 8), 1u * 65536 + 2);
  EXPECT_EQ(U32(block, 40 + 12), 34u * 65536 + 567);
  // Only bytes 48 to 55 may change.
  EXPECT_EQ(block.left(48), before.left(48));
  EXPECT_EQ(block.mid(56), before.mid(56));  // product version and the rest untouched
  EXPECT_EQ(U32(block, 40 + 16), 0x00000001u);
}

TEST(VersionBlock, FailuresCarryTheirTexts) {
  const std::string prefix = "Resource update error: Unexpected version resource format ";
  const QByteArray good = BuildVersionBlock(TemplateSettings());

  QByteArray block = good;
  EXPECT_EQ(ErrorOf([&] { WriteVersionString(block, StringTablePath("Comments"), "x"); }), prefix + "(1)");

  QByteArray wrongSignature = good;
  // Byte 40 is the first signature byte.
  wrongSignature[40] = 0;
  EXPECT_EQ(ErrorOf([&] { WriteFixedFileVersion(wrongSignature, 1, 0, 0, 0); }), prefix + "(3)");
  // The failed write left the file-version words as they were.
  EXPECT_EQ(wrongSignature.mid(48, 8), good.mid(48, 8));

  // A root with another key: neither the texts nor the fixed information are found.
  QByteArray otherRoot = good;
  // Character 14 of "VS_VERSION_INFO" is the final 'O', so the root key becomes "VS_VERSION_INFX".
  otherRoot[6 + 2 * 14] = 'X';
  EXPECT_EQ(ErrorOf([&] { WriteVersionString(otherRoot, StringTablePath("CompanyName"), "x"); }), prefix + "(1)");
  EXPECT_EQ(ErrorOf([&] { WriteFixedFileVersion(otherRoot, 1, 0, 0, 0); }), prefix + "(2)");

  // A root value too short to hold the file version is not fixed information either.
  QByteArray shortValue = good;
  // With 12 bytes, the value reaches only offset 52, which covers the first file-version word but
  // not the second one at 52 to 55.
  SetU16(shortValue, 2, 12);
  EXPECT_EQ(ErrorOf([&] { WriteFixedFileVersion(shortValue, 1, 0, 0, 0); }), prefix + "(3)");

  // what() carries the fixed prefix, and Text() returns the bare text.
  EResourceUpdateError e("Icon file is invalid");
  EXPECT_STREQ(e.what(), "Resource update error: Icon file is invalid");
  EXPECT_EQ(e.Text(), QString("Icon file is invalid"));
}

TEST(VersionBlock, MalformedBlocksFailInsteadOfLoopingOrOverreading) {
  const QByteArray good = BuildVersionBlock(TemplateSettings());
  // Offsets come from the undamaged block, and the lambdas patch each copy at them.
  const qsizetype company = NodeOffset(good, "CompanyName");
  const qsizetype fileVersion = NodeOffset(good, "FileVersion");
  const qsizetype table = NodeOffset(good, "040904E4");
  const qsizetype stringInfo = NodeOffset(good, "StringFileInfo");
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  };
  // Sizes that are not obvious: length 20 is 6 header bytes plus 14 of the 22 key bytes of
  // "CompanyName", so the node ends before the key's null; the value length at fileVersion + 2 set
  // to 200 units is 400 bytes, more than the node holds; and the 14-byte root is a 6-byte header
  // plus "VS_V" with no null.
  const Case cases[] = {
      {"zero-length child", [&](QByteArray& b) { SetU16(b, company, 0); }},
      {"zero-length parent", [&](QByteArray& b) { SetU16(b, stringInfo, 0); }},
      {"child shorter than a header", [&](QByteArray& b) { SetU16(b, company, 4); }},
      {"child past its parent", [&](QByteArray& b) { SetU16(b, table, U16(b, stringInfo) + 4); }},
      {"root past the buffer", [&](QByteArray& b) { b.chop(8); }},
      {"truncated block", [&](QByteArray& b) { b.truncate(b.size() / 2); }},
      {"key without terminator", [&](QByteArray& b) { SetU16(b, company, 20); }},
      {"root key without terminator",
       [&](QByteArray& b) { b = QByteArray::fromHex("0e0000000100") + QByteArray("V\0S\0_\0V\0", 8); }},
      {"value past its node", [&](QByteArray& b) { SetU16(b, fileVersion + 2, 200); }},
      {"header only", [&](QByteArray& b) { b.truncate(4); }},
      {"empty", [&](QByteArray& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    QByteArray block = good;
    c.damage(block);
    const QByteArray damaged = block;
    EXPECT_FALSE(ReadVersionString(block, StringTablePath("FileVersion"))) << c.what;
    // Every kind of damage is reported as the same "(1)" path failure.
    EXPECT_EQ(ErrorOf([&] { WriteVersionString(block, StringTablePath("FileVersion"), "9.9.9.9"); }),
              "Resource update error: Unexpected version resource format (1)")
        << c.what;
    // A refused write leaves the damaged bytes as they were.
    EXPECT_EQ(block, damaged) << c.what;
  }
}

// Every single damaged byte: lookups answer or refuse, never read past the buffer
// (the sanitizers watch) and always end.
TEST(VersionBlock, AnyDamagedByteIsSafeToWalk) {
  const QByteArray good = BuildVersionBlock(TemplateSettings());
  const QStringList paths[] = {StringTablePath("ProductVersion"), {"VS_VERSION_INFO", "VarFileInfo", "Translation"}};
  // Each byte is tried with four values, on both paths: a text under StringFileInfo and the binary
  // Translation under VarFileInfo.
  for (qsizetype i = 0; i < good.size(); ++i) {
    for (char value : {'\0', '\x01', '\x7F', '\xFF'}) {
      QByteArray block = good;
      block[i] = value;
      for (const QStringList& path : paths) {
        if (const auto v = FindVersionValue(block, path)) {
          // A value that is found must lie wholly inside the buffer.
          EXPECT_LE(v->offset + v->byteLength, block.size());
          EXPECT_GE(v->offset, 0);
        }
      }
    }
  }
  // Every prefix of a block is a block cut short: nothing is found in it.
  for (qsizetype n = 0; n < good.size(); ++n) {
    const QByteArray cut(good.constData(), n);  // its own buffer, so the sanitizers see its end
    // Prefixes run from 0 bytes to one byte short of the whole block.
    EXPECT_FALSE(FindVersionValue(cut, paths[0])) << n;
  }
}

TEST(VersionBlock, CodePage1252RoundTrip) {
  // Characters in the code page, such as Œ, Ÿ and ‰, come back unchanged.
  EXPECT_EQ(RoundTripCodePage1252(QString::fromUtf8("\u00e9\u00ff\u0152\u0178\u2030 AZ")),
            QString::fromUtf8("\u00e9\u00ff\u0152\u0178\u2030 AZ"));
  // C1 controls with a cp1252 meaning are not themselves in it; the five holes pass.
  EXPECT_EQ(RoundTripCodePage1252(QString(QChar(0x80)) + QChar(0x81) + QChar(0x9F) + QChar(0x9D)),
            QString("?") + QChar(0x81) + "?" + QChar(0x9D));
  // The surrogate pair gives a single '?'.
  EXPECT_EQ(RoundTripCodePage1252(QString::fromUtf8("\u0101\U0001F600x")), QString("??x"));
  // A lone high surrogate becomes '?', and the 'a' after it survives.
  EXPECT_EQ(RoundTripCodePage1252(QString(QChar(0xD800)) + "a"), QString("?a"));
}

TEST(VersionBlock, TextsLongerThanTheFormatAllowsAreRefused) {
  TVersionBlockSettings s = TemplateSettings();
  s.textUnits = 20000;  // three of them do not fit a 16-bit length
  // The error is std::length_error rather than EResourceUpdateError: 20000 units are 40000 bytes
  // per text, and three of them pass 65535.
  EXPECT_THROW(BuildVersionBlock(s), std::length_error);
}

}  // namespace
}  // namespace ovaro
