/*
 * Builds and patches a binary version-information block, a tree of little-endian nodes. Each node
 * has a header of total length, value length and type, then a null-terminated UTF-16 key, then its
 * value and child nodes, each started on a 4-byte boundary. BuildVersionBlock assembles a TNode
 * tree and Serialize flattens it, filling in each node's length once its children are written.
 * FindVersionValue walks an existing block along a key path, checking every node's bounds, and the
 * read and write functions work at the offset it returns. Writes only overwrite bytes in place, so
 * no length or offset in the block ever changes.
 */
#include "platform/version_block.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <vector>

namespace ovaro {

// what() carries the prefixed message; text_ keeps the text alone.
EResourceUpdateError::EResourceUpdateError(const QString& text)
    : std::runtime_error(("Resource update error: " + text).toStdString()), text_(text) {}

namespace {

// Three 16-bit words: total length, value length, type.
constexpr qsizetype kNodeHeaderBytes = 6;
constexpr uint16_t kTypeBinary = 0;
constexpr uint16_t kTypeText = 1;

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
qsizetype Align4(qsizetype p) { return (p + 3) & ~qsizetype(3); }

// ---------------------------------------------------------------------------------
// Building

struct TNode {
  QString key;
  uint16_t type = kTypeText;
  // Counted in 16-bit units for text nodes and in bytes for binary ones, which is how FindIn reads
  // it back.
  uint16_t valueLength = 0;
  QByteArray value;
  std::vector<TNode> children;
};

void AppendU16(QByteArray& out, uint16_t v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void AppendU32(QByteArray& out, uint32_t v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

// Pads relative to the start of `out`. Because every child is appended at an aligned offset,
// alignment inside each node's own buffer is also alignment inside the whole block.
void PadTo4(QByteArray& out) { out.append(Align4(out.size()) - out.size(), '\0'); }

// Throws std::length_error, not EResourceUpdateError, when a node or value exceeds 65535.
uint16_t CheckedU16(qsizetype v) {
  if (v < 0 || v > 0xFFFF) throw std::length_error("version block too large");
  return static_cast<uint16_t>(v);
}

QByteArray Serialize(const TNode& node) {
  QByteArray out;
  // The length covers the children, so it is only known after they are appended.
  AppendU16(out, 0);  // total length, filled in below
  AppendU16(out, node.valueLength);
  AppendU16(out, node.type);
  for (QChar c : node.key) AppendU16(out, c.unicode());
  AppendU16(out, 0);
  PadTo4(out);
  out.append(node.value);
  for (const TNode& child : node.children) {
    PadTo4(out);
    out.append(Serialize(child));
  }
  // The total excludes any padding after the last child, because padding is only added before a
  // child.
  qToLittleEndian(CheckedU16(out.size()), out.data());
  return out;
}

// A text value of exactly `units` units (padded with spaces or cut) and its null.
TNode TextNode(const QString& key, const QString& text, int units) {
  // Cutting and padding come first: text "abc" with units 5 gives "abc  ", valueLength 6 including
  // the null, and 12 value bytes; with units 2 it gives "ab". The fixed width is the room
  // WriteVersionString later has for that key.
  const QString padded = text.left(units).leftJustified(units, u' ');
  TNode node;
  node.key = key;
  node.type = kTypeText;
  node.valueLength = CheckedU16(padded.size() + 1);
  for (QChar c : padded) AppendU16(node.value, c.unicode());
  AppendU16(node.value, 0);
  return node;
}

// Natural width: an empty text gives valueLength 1, the null alone.
TNode TextNode(const QString& key, const QString& text) {
  return TextNode(key, text, static_cast<int>(text.size()));
}

// A parent has no value, so valueLength stays 0 and FindIn looks for children right after the
// aligned key.
TNode ParentNode(const QString& key, std::vector<TNode> children) {
  TNode node;
  node.key = key;
  node.type = kTypeText;
  node.children = std::move(children);
  return node;
}

QByteArray FixedFileInfo(const TVersionBlockSettings& s) {
  const uint32_t ms = (uint32_t(s.major) << 16) | s.minor;
  const uint32_t ls = (uint32_t(s.release) << 16) | s.build;
  QByteArray v;
  AppendU32(v, kFixedFileInfoSignature);
  AppendU32(v, 0x00010000);  // structure version
  AppendU32(v, ms);          // file version
  AppendU32(v, ls);
  AppendU32(v, ms);          // product version
  AppendU32(v, ls);
  AppendU32(v, 0x3F);        // flags mask
  AppendU32(v, 0);           // flags
  AppendU32(v, 0x4);         // operating system: 32-bit desktop
  AppendU32(v, 1);           // file type: application
  AppendU32(v, 0);           // subtype
  AppendU32(v, 0);           // date
  AppendU32(v, 0);
  return v;
}

// ---------------------------------------------------------------------------------
// Walking

uint16_t U16At(const QByteArray& b, qsizetype pos) {
  // No bounds check: callers ensure two bytes are available at pos.
  return qFromLittleEndian<uint16_t>(b.constData() + pos);
}

bool KeyUnitEquals(uint16_t a, uint16_t b) {
  // Folds only ASCII a to z, so keys match case-insensitively for ASCII letters and exactly for
  // every other unit.
  auto fold = [](uint16_t u) -> uint16_t { return (u >= 'a' && u <= 'z') ? u - ('a' - 'A') : u; };
  return fold(a) == fold(b);
}

enum TWalk : uint8_t { wkFound, wkNotFound, wkMalformed };

// The node at `pos` must lie inside [pos, limit). A child that does not match moves the
// walk on by its own total length, which is checked to be at least a header long, so
// every step makes progress and the walk ends.
TWalk FindIn(const QByteArray& b, qsizetype pos, qsizetype limit, const QStringList& path,
             qsizetype depth, TVersionValue& out) {
  // A node shorter than its header, or one claiming more bytes than its parent has left, makes the
  // whole search malformed rather than not found.
  if (limit - pos < kNodeHeaderBytes) return wkMalformed;
  const qsizetype total = U16At(b, pos);
  const uint16_t valueLength = U16At(b, pos + 2);
  const bool isText = U16At(b, pos + 4) == kTypeText;
  if (total < kNodeHeaderBytes || total > limit - pos) return wkMalformed;
  const qsizetype end = pos + total;

  const qsizetype keyStart = pos + kNodeHeaderBytes;
  qsizetype k = keyStart;
  // The key is scanned up to its null, which must lie inside this node.
  for (;;) {
    if (end - k < 2) return wkMalformed;  // the key runs past its node
    const uint16_t u = U16At(b, k);
    k += 2;
    if (u == 0) break;
  }
  const QString& want = path[depth];
  const qsizetype keyUnits = (k - 2 - keyStart) / 2;
  // A different key at this depth counts as not found, so the caller moves on to the next sibling.
  if (keyUnits != want.size()) return wkNotFound;
  for (qsizetype i = 0; i < keyUnits; ++i)
    if (!KeyUnitEquals(U16At(b, keyStart + 2 * i), want[i].unicode())) return wkNotFound;

  // Text value lengths count 16-bit units, so a text valueLength of 6 spans 12 bytes.
  const qsizetype valueBytes = isText ? qsizetype(valueLength) * 2 : qsizetype(valueLength);
  qsizetype valueStart = Align4(k);
  // The value starts on the 4-byte boundary after the key; a non-empty value must fit before the
  // node's end.
  if (valueBytes == 0)
    valueStart = std::min(valueStart, end);  // an empty value may end the node unpadded
  else if (valueStart > end || valueBytes > end - valueStart)
    return wkMalformed;

  // The last key of the path answers with its value's place; a parent such as StringFileInfo
  // yields byteLength 0.
  if (depth + 1 == path.size()) {
    out.offset = valueStart;
    out.valueLength = valueLength;
    out.isText = isText;
    out.byteLength = valueBytes;
    return wkFound;
  }
  // Children follow the value, each on a 4-byte boundary; reaching the node's end without a match
  // means not found.
  qsizetype p = valueStart + valueBytes;
  for (;;) {
    p = Align4(p);
    if (p >= end) return wkNotFound;
    // A malformed child stops the whole search, so a damaged subtree never yields a found value.
    const TWalk w = FindIn(b, p, end, path, depth + 1, out);
    if (w != wkNotFound) return w;
    p += U16At(b, p);  // validated by FindIn before it could answer "not found"
  }
}

// Windows-1252 at 0x80..0x9F; 0 marks the five bytes the code page leaves undefined,
// which pass through unchanged as U+0081 and so on.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Units below 0x80 and from 0xA0 to 0xFF map to themselves; 0x80 to 0x9F pass only where the table
// marks them undefined; anything higher passes only when the table holds it.
bool InCodePage1252(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return true;
  if (u <= 0x9F) return kCp1252High[u - 0x80] == 0;
  return std::find(kCp1252High.begin(), kCp1252High.end(), u) != kCp1252High.end();
}

}  // namespace

// A surrogate pair becomes one '?' and a lone surrogate a '?' of its own, so text without pairs
// keeps its length.
QString RoundTripCodePage1252(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;  // one character, one replacement
      out.append(u'?');
    } else {
      out.append(InCodePage1252(c.unicode()) ? c : QChar(u'?'));
    }
  }
  return out;
}

QString VersionText(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
  return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

// The key path of a string-table entry, matching how BuildVersionBlock lays it out.
QStringList StringTablePath(const QString& key) {
  return {QStringLiteral("VS_VERSION_INFO"), QStringLiteral("StringFileInfo"),
          QString::fromLatin1(kVersionStringTable), key};
}

QByteArray BuildVersionBlock(const TVersionBlockSettings& s) {
  const QString version = VersionText(s.major, s.minor, s.release, s.build);
  // CompanyName, FileDescription, LegalCopyright and FileVersion get fixed widths so they can be
  // rewritten in place; the other entries take their text's own length.
  TNode table = ParentNode(QString::fromLatin1(kVersionStringTable), {
      TextNode(QStringLiteral("CompanyName"), s.companyName, s.textUnits),
      TextNode(QStringLiteral("FileDescription"), s.fileDescription, s.textUnits),
      TextNode(QStringLiteral("FileVersion"), version, s.fileVersionUnits),
      TextNode(QStringLiteral("InternalName"), QString()),
      TextNode(QStringLiteral("LegalCopyright"), s.legalCopyright, s.textUnits),
      TextNode(QStringLiteral("LegalTrademarks"), QString()),
      TextNode(QStringLiteral("OriginalFilename"), s.originalFilename),
      TextNode(QStringLiteral("ProductName"), QString()),
      TextNode(QStringLiteral("ProductVersion"), version),
  });

  TNode translation;
  translation.key = QStringLiteral("Translation");
  translation.type = kTypeBinary;
  AppendU16(translation.value, 0x0409);  // U.S. English
  AppendU16(translation.value, 1252);
  // A binary value, so valueLength counts bytes, here 4.
  translation.valueLength = CheckedU16(translation.value.size());

  TNode root;
  root.key = QStringLiteral("VS_VERSION_INFO");
  root.type = kTypeBinary;
  root.value = FixedFileInfo(s);
  // 52 bytes of fixed file info.
  root.valueLength = CheckedU16(root.value.size());
  root.children.push_back(ParentNode(QStringLiteral("StringFileInfo"), {std::move(table)}));
  root.children.push_back(ParentNode(QStringLiteral("VarFileInfo"), {std::move(translation)}));
  return Serialize(root);
}

std::optional<TVersionValue> FindVersionValue(const QByteArray& block, const QStringList& keyPath) {
  // An empty path is refused here because FindIn indexes path[depth] without a check. The first
  // key must match the root's own key.
  if (keyPath.isEmpty()) return std::nullopt;
  TVersionValue v;
  if (FindIn(block, 0, block.size(), keyPath, 0, v) != wkFound) return std::nullopt;
  return v;
}

std::optional<QString> ReadVersionString(const QByteArray& block, const QStringList& keyPath) {
  const auto v = FindVersionValue(block, keyPath);
  if (!v) return std::nullopt;
  QString text;
  // Stops at the first null, so a padded value reads back with its trailing spaces but without the
  // terminator.
  for (qsizetype i = 0; i < v->byteLength / 2; ++i) {
    const uint16_t u = U16At(block, v->offset + 2 * i);
    if (u == 0) break;
    text.append(QChar(u));
  }
  return text;
}

void WriteVersionString(QByteArray& block, const QStringList& keyPath, const QString& text) {
  const auto v = FindVersionValue(block, keyPath);
  if (!v) throw EResourceUpdateError(QStringLiteral("Unexpected version resource format (1)"));
  const qsizetype units = v->byteLength / 2;
  qsizetype room = 0;
  while (room < units && U16At(block, v->offset + 2 * room) != 0) ++room;
  const QString converted = RoundTripCodePage1252(text);
  // Text longer than room is cut. Only n units are written; the terminating null and every length
  // field stay untouched.
  const qsizetype n = std::min(room, converted.size());
  char* data = block.data();
  for (qsizetype i = 0; i < n; ++i)
    qToLittleEndian<uint16_t>(converted[i].unicode(), data + v->offset + 2 * i);
}

void WriteFixedFileVersion(QByteArray& block, uint16_t major, uint16_t minor, uint16_t release,
                           uint16_t build) {
  // Looks up the root's value, which holds the fixed file info.
  const auto v = FindVersionValue(block, {QStringLiteral("VS_VERSION_INFO")});
  if (!v) throw EResourceUpdateError(QStringLiteral("Unexpected version resource format (2)"));
  // Too short to hold the two file-version words is as wrong as a foreign signature.
  if (v->byteLength < 16 ||
      qFromLittleEndian<uint32_t>(block.constData() + v->offset) != kFixedFileInfoSignature)
    throw EResourceUpdateError(QStringLiteral("Unexpected version resource format (3)"));
  char* data = block.data() + v->offset;
  // Bytes 8 to 15 are the two file-version words after the signature and structure version; the
  // product-version words are left as they were.
  qToLittleEndian<uint32_t>((uint32_t(major) << 16) | minor, data + 8);
  qToLittleEndian<uint32_t>((uint32_t(release) << 16) | build, data + 12);
}

}  // namespace ovaro
