#include "kinds/data_aware/blob_picture.h"

namespace ovaro {

namespace {

uint32_t LittleU32(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A picture record: int32 length of the class name in UTF-16 units, the units, int32
// byte count, the bytes, exactly filling the BLOB. Checked without trusting any count.
bool PictureRecordFromBlob(const QByteArray& b, TKvPicture& out) {
  if (b.size() < 8) return false;
  const uint32_t units = LittleU32(b, 0);
  if (units == 0 || units > 64 || qsizetype(4 + 2 * units + 4) > b.size()) return false;
  QString name;
  for (uint32_t i = 0; i < units; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + 4 + 2 * i);
    name.push_back(QChar(char16_t(p[0] | p[1] << 8)));
  }
  if (!FindGraphicClass(name)) return false;
  const qsizetype at = 4 + 2 * qsizetype(units);
  const uint32_t size = LittleU32(b, at);
  if (qsizetype(size) != b.size() - at - 4) return false;
  return out.Assign(name, b.mid(at + 4));
}

}  // namespace

bool PictureFromBlob(const QByteArray& bytes, TKvPicture& out) {
  out.Clear();
  if (bytes.isEmpty()) return true;
  if (bytes.startsWith("BM")) return out.Assign(QStringLiteral("TBitmap"), bytes);
  if (PictureRecordFromBlob(bytes, out)) return true;
  return out.LoadFromData(bytes);
}

}  // namespace ovaro
