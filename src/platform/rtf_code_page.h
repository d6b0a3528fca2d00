#pragma once
// Code pages of RTF's \'hh bytes: which code page a font charset stands for, a decoder
// for byte runs, and the code page 1252 encoder the writer uses.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <map>
#include <memory>

namespace ovaro {

inline constexpr int kRtfDefaultCodePage = 1252;

// The Windows code page of an RTF \fcharset value; 0 when the charset means "the
// document's code page" (DEFAULT, SYMBOL and unknown values). ANSI (0) is 1252, as the
// rich edit control reads it, even in a document whose \ansicpg is another page.
int CodePageForCharset(int charset);

// Decodes byte runs of one code page. The single-byte Windows code pages (874 and 1250 to
// 1258) come from our own tables so that they never depend on how Qt was built; others
// (the double-byte East Asian pages, DOS and Mac pages) go through QStringDecoder when
// this Qt has a converter for them, and through code page 1252 otherwise.
class TCodePageDecoder {
 public:
  QString Decode(int codePage, const QByteArray& bytes);

 private:
  QStringDecoder* SystemDecoder(int codePage);
  std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

// The code page 1252 byte of a UTF-16 unit, when it has one (ASCII included).
bool EncodeCp1252(char16_t unit, uint8_t& byte);

}  // namespace ovaro
