#pragma once
// Building page controls and pages from stored payloads for the web tests: a payload is
// written with the kind's own settings struct (the bytes the desktop component writes)
// and read back by the page control.

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

#include "kinds/core/payload.h"
#include "model/records.h"
#include "platform/byte_stream.h"
#include "web/controls/web_control.h"
#include "web/controls/web_kinds.h"
#include "web/html_dom.h"
#include "web/page/web_form.h"

namespace ovaro::test {

template <class S>
QByteArray PayloadBytes(const S& settings, TPayloadCodes codes) {
  TMemoryStream stream;
  EXPECT_TRUE(WritePayload(&stream, codes.Save, [&](TStream& s) { return settings.Write(s); }));
  return stream.Data();
}

// A record of the kind with name, bounds and the common values a test usually wants.
inline std::unique_ptr<TKvObject> MakeRecord(TObjectType kind, const QString& name, int left = 8, int top = 16,
                                             int width = 120, int height = 24) {
  auto record = NewKvObject();
  record->ObjectType = kind;
  record->ObjectName = name;
  record->Left = left;
  record->Top = top;
  record->Width = width;
  record->Height = height;
  return record;
}

// Reads payload into a new record of the page as its index-th object, as the page's
// reader does. nullptr when the payload does not read.
inline TWebControl* AddPageObject(TWebForm& page, std::unique_ptr<TKvObject> record, const QByteArray& payload) {
  TMemoryStream stream(payload);
  const int index = int(page.WebObjects->Objects.size());
  if (!page.CreateWebObjectControl(record.get(), stream, index)) return nullptr;
  page.WebObjects->Objects.push_back(std::move(record));
  return page.Control(index);
}

template <class S>
TWebControl* AddPageObject(TWebForm& page, std::unique_ptr<TKvObject> record, const S& settings, TPayloadCodes codes) {
  return AddPageObject(page, std::move(record), PayloadBytes(settings, codes));
}

// The element a control renders, parsed; fails the test when it is not well-formed.
inline std::unique_ptr<THtmlNode> RenderedNode(const TWebControl& control) {
  QString error;
  auto node = ParseHtml(control.Render(), &error);
  EXPECT_TRUE(node) << error.toStdString() << "\n" << control.Render().toStdString();
  return node;
}

// A picture of one colour, stored as PNG.
inline TKvPicture SolidPicture(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  TKvPicture picture;
  picture.AssignImage(image);
  return picture;
}

}  // namespace ovaro::test
