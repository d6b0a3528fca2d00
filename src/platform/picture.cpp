#include "picture.h"

#include <array>

namespace ovaro {

namespace {
constexpr std::array<const char*, 7> kClassNames = {"TJPEGImage", "TBitmap",   "TIcon",    "TMetafile",
                                                    "TPngImage",  "TGIFImage", "TWICImage"};
}

std::optional<TGraphicClass> FindGraphicClass(const QString& className) {
  for (size_t i = 0; i < kClassNames.size(); ++i)
    if (className.compare(QLatin1String(kClassNames[i]), Qt::CaseInsensitive) == 0)
      return static_cast<TGraphicClass>(i);
  return std::nullopt;
}

QString GraphicClassName(TGraphicClass c) { return QString::fromLatin1(kClassNames[static_cast<size_t>(c)]); }

void TKvPicture::Clear() {
  className_.clear();
  data_.clear();
  decoded_.reset();
  Animate = false;
}

bool TKvPicture::Assign(const QString& className, const QByteArray& data) {
  Clear();
  const auto cls = FindGraphicClass(className);
  if (!cls) return false;
  className_ = GraphicClassName(*cls);
  data_ = data;
  return true;
}

std::optional<TGraphicClass> TKvPicture::GraphicClass() const {
  if (className_.isEmpty()) return std::nullopt;
  return FindGraphicClass(className_);
}

// Implementation of decoding pending.

}  // namespace ovaro
