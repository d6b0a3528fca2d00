/*
 * Tests TKvPicture, a stored picture that pairs a graphic class name with raw bytes, and the
 * lookups FindGraphicClass and GetGraphicClassName. Assign takes a class name and bytes,
 * LoadFromData chooses the class from the bytes, and AssignImage encodes a QImage. Image, Size and
 * IsDrawable then decode according to the stored class, while Data returns the bytes as given.
 * Fixtures from test_images supply one encoding per drawable class, each with a colour tolerance
 * for ExpectPattern.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>
#include <thread>

#include "platform/test_images.h"

namespace ovaro {
namespace {

// Width and height differ, so a decoder that swapped them would fail the size checks.
constexpr int kW = 24, kH = 16;

TEST(Picture, ClassLookupIgnoresCase) {
  struct Case {
    const char* name;
    std::optional<TGraphicClass> cls;
  };
  const Case cases[] = {
      {"TJPEGImage", TGraphicClass::JPEGImage}, {"tbitmap", TGraphicClass::Bitmap},
      {"TICON", TGraphicClass::Icon},           {"TMetafile", TGraphicClass::Metafile},
      {"TPngImage", TGraphicClass::PngImage},   {"TGifImage", TGraphicClass::GIFImage},
      {"TWICImage", TGraphicClass::WICImage},   {"TFoo", std::nullopt},
      {"Bitmap", std::nullopt},                 {"", std::nullopt},
  };
  // Lookup ignores case but needs the leading T, so "Bitmap" and the empty name find nothing.
  for (const auto& c : cases) EXPECT_EQ(FindGraphicClass(c.name), c.cls) << c.name;
  TKvPicture p;
  EXPECT_TRUE(p.Assign("tpngimage", "x"));
  EXPECT_EQ(p.ClassName(), "TPngImage");  // stored in its own spelling
  // The refused Assign also clears the PNG assigned just before, leaving the picture empty.
  EXPECT_FALSE(p.Assign("TFoo", "x"));
  EXPECT_TRUE(p.IsEmpty());
}

TEST(Picture, EveryDrawableClassDecodesToItsPixels) {
  // Each fixture is the same pattern in one drawable format; its tolerance lets lossy formats
  // differ slightly from the pattern.
  for (const auto& enc : test::DecodablePictures(kW, kH)) {
    SCOPED_TRACE(enc.className);
    TKvPicture p;
    ASSERT_TRUE(p.Assign(enc.className, enc.bytes));
    EXPECT_TRUE(p.IsDrawable());
    EXPECT_EQ(p.Size(), QSize(kW, kH));
    test::ExpectPattern(p.Image(), kW, kH, enc.tolerance);
    EXPECT_EQ(p.Data(), enc.bytes);  // decoding leaves the bytes alone
  }
}

TEST(Picture, LoadFromDataChoosesTheClassByContent) {
  struct Case {
    QByteArray bytes;
    const char* className;  // nullptr: refused
  };
  // Every drawable fixture, both metafile kinds and a WebP image must be recognised; a null
  // className marks input LoadFromData must refuse.
  std::vector<Case> cases;
  for (const auto& enc : test::DecodablePictures(kW, kH)) cases.push_back({enc.bytes, enc.className});
  cases.push_back({test::MinimalWmf(), "TMetafile"});
  cases.push_back({test::MinimalEmf(), "TMetafile"});
  cases.push_back({test::EncodeImage(test::MakePattern(kW, kH), "webp"), "TWICImage"});
  cases.push_back({QByteArray("plain text, not a picture"), nullptr});
  // Refusing a PNG signature followed by junk shows that recognising a format takes a successful
  // decode, not only the leading bytes; the zero-filled bitmap header below is refused for the
  // same reason.
  cases.push_back({QByteArray("\x89PNG\r\n\x1A\n broken", 15), nullptr});  // signature, no image
  cases.push_back({QByteArray("BM") + QByteArray(40, '\0'), nullptr});
  cases.push_back({QByteArray(), nullptr});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className ? c.className : "refused");
    TKvPicture p;
    ASSERT_EQ(p.LoadFromData(c.bytes), c.className != nullptr);
    if (!c.className) {
      EXPECT_TRUE(p.IsEmpty());
      continue;
    }
    EXPECT_EQ(p.ClassName(), c.className);
    EXPECT_EQ(p.Data(), c.bytes);
    // Metafiles are accepted but do not draw, so only drawable results have a size to check.
    if (p.IsDrawable()) {
      EXPECT_EQ(p.Size(), QSize(kW, kH));
    }
  }
}

TEST(Picture, MetafilesAreKeptButNotDrawn) {
  for (const QByteArray& bytes : {test::MinimalWmf(), test::MinimalEmf()}) {
    TKvPicture p;
    ASSERT_TRUE(p.Assign("TMetafile", bytes));
    EXPECT_FALSE(p.IsEmpty());
    EXPECT_FALSE(p.IsDrawable());
    EXPECT_TRUE(p.Image().isNull());
    EXPECT_TRUE(p.Size().isEmpty());
    // The reported name is the class name without its leading T.
    EXPECT_EQ(GetGraphicClassName(p), "Metafile");
  }
}

TEST(Picture, TheClassNamesTheFormat) {
  // PNG bytes stored as a bitmap do not draw as a bitmap.
  const QByteArray png = test::EncodeImage(test::MakePattern(kW, kH), "png");
  TKvPicture p;
  // The class, not the content, picks the decoder: PNG bytes stored under TBitmap are kept but
  // decode to a null image.
  ASSERT_TRUE(p.Assign("TBitmap", png));
  EXPECT_TRUE(p.Image().isNull());
  ASSERT_TRUE(p.Assign("TWICImage", png));  // the imaging-format class reads by content
  EXPECT_EQ(p.Size(), QSize(kW, kH));
}

TEST(Picture, GifShowsItsFirstFrame) {
  TKvPicture p;
  // Tolerance zero: the first frame must match the pattern exactly.
  ASSERT_TRUE(p.Assign("TGIFImage", test::EncodePatternGif(kW, kH, true)));
  test::ExpectPattern(p.Image(), kW, kH, 0);
}

TEST(Picture, AssignImageStoresPng) {
  TKvPicture p;
  // AssignImage stores the image as PNG under TPngImage, and decoding it back loses nothing.
  p.AssignImage(test::MakePattern(kW, kH));
  EXPECT_EQ(p.ClassName(), "TPngImage");
  EXPECT_TRUE(p.Data().startsWith("\x89PNG"));
  test::ExpectPattern(p.Image(), kW, kH, 0);
  // A null image empties the picture.
  p.AssignImage(QImage());
  EXPECT_TRUE(p.IsEmpty());
}

TEST(Picture, GraphicClassNames) {
  TKvPicture p;
  EXPECT_EQ(GetGraphicClassName(p), "None");
  p.Assign("TBitmap", QByteArray());  // a class without bytes holds no graphic
  EXPECT_EQ(GetGraphicClassName(p), "None");
  for (const auto& enc : test::DecodablePictures(kW, kH)) {
    p.Assign(enc.className, enc.bytes);
    // For a drawable class the result is its name without the leading T, e.g. TBitmap gives
    // Bitmap.
    EXPECT_EQ(GetGraphicClassName(p), QString(enc.className).mid(1));
  }
}

TEST(Picture, DecodesOnAWorkerThread) {
  const auto pictures = test::DecodablePictures(kW, kH);
  // Sized up front so the worker only fills its own slots and never reallocates; the main thread
  // reads them only after join.
  std::vector<QImage> images(pictures.size());
  // Decoding runs on a plain std::thread that has no Qt event loop.
  std::thread worker([&] {
    for (size_t i = 0; i < pictures.size(); ++i) {
      TKvPicture p;
      p.Assign(pictures[i].className, pictures[i].bytes);
      images[i] = p.Image();
    }
  });
  worker.join();
  for (size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(pictures[i].className);
    test::ExpectPattern(images[i], kW, kH, pictures[i].tolerance);
  }
}

}  // namespace
}  // namespace ovaro
