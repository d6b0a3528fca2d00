/*
 * Tests the component protocol through a small label kind whose settings struct is written to and
 * read from a stream behind a 4-byte payload version. Saving first copies the live widget into the
 * settings (Refresh), and loading pushes the settings back into the widget (Apply). Load failures
 * show up as message-box requests on a scripted UI that records them. ScopedMode picks the desktop
 * or designer mode that these paths check. Further tests cover text-list joining and splitting,
 * creation through the kind registry, lookup from a widget back to its component, mouse enter and
 * leave per kind, the design outline, and default sizes.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/kind_registry.h"
#include "components/core/kv_component.h"
#include "model/primitives.h"
#include "support/scripted_ui.h"

namespace ovaro {
namespace {

// A small kind in the shape every real kind takes: a settings struct with its own
// reader and writer, applied to a label.
struct TLabelSettings {
  QString Caption = QStringLiteral("Label");
  TKvFont Font;
  int32_t Number = 7;

  // Fields are written in the order caption, font, number, and Read must consume them in the same
  // order. A font that fails to write stops the write there and returns false.
  bool Write(TStream& s) const {
    PutString(s, Caption);
    if (!WriteFontToStream(&s, &Font)) return false;
    s.WriteI32(Number);
    return true;
  }
  // When the font fails to read, the caption has already been assigned and Number is left
  // untouched, which the nested-font test depends on.
  bool Read(TStream& s) {
    Caption = GetString(s);
    if (!ReadFontFromStream(&s, &Font)) return false;
    Number = s.ReadI32();
    return true;
  }
};

class TTestLabel : public TKvSettingsComponent<TLabelSettings> {
 public:
  // The second code, 5000, is the one that load errors from this kind's own fields report, as the
  // truncation test checks. Calling Apply here makes the label show the default caption before
  // anything is loaded.
  explicit TTestLabel(TObjectType type) : TKvSettingsComponent(type, {4999, 5000}) {
    label_ = new TKvControl<QLabel>();
    // Links the control back to its component.
    label_->Component = this;
    SetWidget(label_);
    Apply();
  }
  QLabel* Label() const { return label_; }

 protected:
  void Apply() override { label_->setText(Settings.Caption); }
  void Refresh() override { Settings.Caption = label_->text(); }

 private:
  TKvControl<QLabel>* label_;
};

// Fails the current test if the save fails, but still returns whatever bytes were written.
QByteArray Save(TTestLabel& c) {
  TMemoryStream s;
  EXPECT_TRUE(c.SaveToStream(&s));
  return s.Data();
}

TEST(ComponentProtocol, DefaultsRoundTripToTheSameBytes) {
  TTestLabel a(otSimpleText);
  const QByteArray bytes = Save(a);
  EXPECT_EQ(bytes.left(4), QByteArray(4, '\0'));  // payload version
  TTestLabel b(otSimpleText);
  TMemoryStream in(bytes);
  ASSERT_TRUE(b.LoadFromStream(&in));
  EXPECT_EQ(Save(b), bytes);
}

TEST(ComponentProtocol, SaveReadsTheLiveWidget) {
  TTestLabel a(otSimpleText);
  a.Label()->setText("typed by the user");
  TTestLabel b(otSimpleText);
  TMemoryStream in(Save(a));
  ASSERT_TRUE(b.LoadFromStream(&in));
  EXPECT_EQ(b.Label()->text(), "typed by the user");
}

TEST(ComponentProtocol, VersionOneIsRefusedBeforeAnyFieldApplies) {
  test::ScopedScriptedUi ui;
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TTestLabel src(otSimpleText);
  src.Label()->setText("new caption");
  QByteArray bytes = Save(src);
  // Makes the version field nonzero. The load must then refuse before reading any field, so the
  // label keeps "before" and exactly one "Data Error" request is recorded.
  bytes[0] = 1;
  TTestLabel c(otSimpleText);
  c.Label()->setText("before");
  TMemoryStream in(bytes);
  EXPECT_FALSE(c.LoadFromStream(&in));
  EXPECT_EQ(c.Label()->text(), "before");
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_EQ(ui.requests()[0].title, "Data Error");
}

TEST(ComponentProtocol, NilStreamWritesNothingAndFails) {
  test::ScopedScriptedUi ui;
  TTestLabel c(otSimpleText);
  EXPECT_FALSE(c.SaveToStream(nullptr));
  EXPECT_FALSE(c.LoadFromStream(nullptr));
  bool called = false;
  // A null stream fails before the writer callback runs, and no UI request is made.
  EXPECT_FALSE(WritePayload(nullptr, 1, [&](TStream&) { return called = true; }));
  EXPECT_FALSE(called);
  EXPECT_TRUE(ui.requests().empty());
}

TEST(ComponentProtocol, NestedFontFailureGivesExactlyOneBox) {
  test::ScopedScriptedUi ui;
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TTestLabel src(otSimpleText);
  src.Settings.Font.Name = "DejaVu Sans";
  const QByteArray bytes = Save(src);
  // Version, caption string, then cut inside the font's name.
  const int fontStart = 4 + 4 + 2 * src.Label()->text().size();
  TTestLabel c(otSimpleText);
  TMemoryStream in(bytes.left(fontStart + 6));
  EXPECT_FALSE(c.LoadFromStream(&in));
  ASSERT_EQ(ui.requests().size(), 1u);
  // The code comes from the font reader (5208), not the kind's 5000. Only one box appears, so the
  // outer layer does not report the same failure again.
  EXPECT_TRUE(ui.requests()[0].text.endsWith("/5208).")) << ui.requests()[0].text.toStdString();
  // The caption read before the failure stays applied.
  EXPECT_EQ(c.Label()->text(), src.Label()->text());
}

TEST(ComponentProtocol, ATruncatedOwnFieldReportsTheKindsLoadCode) {
  test::ScopedScriptedUi ui;
  test::ScopedMode mode(test::ScopedMode::Desktop);
  TTestLabel src(otSimpleText);
  const QByteArray bytes = Save(src);
  TTestLabel c(otSimpleText);
  TMemoryStream in(bytes.left(bytes.size() - 2));  // inside the trailing int32
  EXPECT_FALSE(c.LoadFromStream(&in));
  ASSERT_EQ(ui.requests().size(), 1u);
  EXPECT_TRUE(ui.requests()[0].text.endsWith("/5000).")) << ui.requests()[0].text.toStdString();
}

TEST(ComponentProtocol, TextListsEndEveryLineWithCrLfAndReadBothForms) {
  // Every line, the last one included, gets a CRLF. An empty list gives an empty string, and a
  // single empty line gives just "\r\n".
  EXPECT_EQ(JoinTextList({}), "");
  EXPECT_EQ(JoinTextList({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(JoinTextList({""}), "\r\n");
  struct Case {
    const char* text;
    QStringList lines;
  };
  // CRLF, bare LF and bare CR all split lines. A final terminator does not add an empty last line,
  // but blank lines in the middle are kept.
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"\r\n", {""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTextList(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(ComponentProtocol, CreatedThroughTheRegistryWithTheKindsDefaults) {
  // The kind is unregistered at the end of the test so that later tests do not find it.
  RegisterWidgetKind<TTestLabel>(otStandardButton);
  auto parentObject = NewKvObject();
  TTestLabel parent(otPanel);
  auto object = NewKvObject();
  object->ObjectType = otStandardButton;
  const TKindHandler* h = FindKindHandler(otStandardButton);
  ASSERT_NE(h, nullptr);
  // The handler builds the component for the record under the parent component and stores it in
  // the record, which then owns it.
  object->ObjectControl = h->Create(*object, &parent, nullptr);
  auto* c = dynamic_cast<TTestLabel*>(object->ObjectControl.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->KvObject, object.get());
  EXPECT_EQ(c->Widget()->parentWidget(), parent.Widget());
  EXPECT_EQ(TKvWidgetComponent::FromWidget(c->Widget()), c);
  EXPECT_EQ(TKvWidgetComponent::FromWidget(parent.Widget()), &parent);
  QWidget stranger;
  EXPECT_EQ(TKvWidgetComponent::FromWidget(&stranger), nullptr);
  // Creating through the registry applies the kind's default size of 97x25 and a minimum size of
  // 1x1.
  EXPECT_EQ(c->Widget()->size(), QSize(97, 25));
  EXPECT_EQ(c->Widget()->minimumSize(), QSize(1, 1));
  TLiveBounds b;
  c->Widget()->move(10, 20);
  c->Alignment = alClient;
  ASSERT_TRUE(c->LiveBounds(b));
  EXPECT_EQ(b.Left, 10);
  EXPECT_EQ(b.Top, 20);
  EXPECT_EQ(b.Align, alClient);
  // The record goes first: the widget goes with its component, the parent stays intact.
  object.reset();
  EXPECT_TRUE(parent.Widget()->children().isEmpty());
  UnregisterKind(otStandardButton);
}

TEST(ComponentProtocol, WidgetDeletedByItsWindowIsNotFreedTwice) {
  auto* window = new QWidget;
  auto label = std::make_unique<TTestLabel>(otSimpleText);
  label->Widget()->setParent(window);
  // Deleting the window also deletes its child label widget. The component must notice this so
  // that Widget() returns null and its destructor does not free the widget again.
  delete window;
  EXPECT_EQ(label->Widget(), nullptr);
  label.reset();  // must not touch the deleted widget (ASan would tell)
}

// The lookup from a widget forgets it as soon as either side goes, so an object made
// later at the same address is never taken for a component's widget.
TEST(ComponentProtocol, LookupForgetsWidgetsThatWent) {
  auto* window = new QWidget;
  auto label = std::make_unique<TTestLabel>(otSimpleText);
  const QObject* taken = label->Widget();
  label->Widget()->setParent(window);
  EXPECT_EQ(TKvWidgetComponent::FromWidget(taken), label.get());
  delete window;
  EXPECT_EQ(TKvWidgetComponent::FromWidget(taken), nullptr);

  auto freed = std::make_unique<TTestLabel>(otSimpleText);
  const QObject* withComponent = freed->Widget();
  freed.reset();
  EXPECT_EQ(TKvWidgetComponent::FromWidget(withComponent), nullptr);

  // These widgets may reuse addresses freed just above, and each one must still look up as having
  // no component.
  std::vector<std::unique_ptr<QWidget>> later;
  for (int i = 0; i < 16; ++i) {
    later.push_back(std::make_unique<QWidget>());
    EXPECT_EQ(TKvWidgetComponent::FromWidget(later.back().get()), nullptr);
  }
}

TEST(ComponentProtocol, MouseEnterAndLeaveFollowTheKindTable) {
  struct Case {
    TObjectType type;
    bool enter, leave;
  };
  // Each kind decides on its own whether enter and leave reach the callbacks; otImageButton, for
  // example, reports enter but not leave.
  const Case cases[] = {{otEdit, true, true},       {otImageButton, true, false}, {otSimpleText, false, false},
                        {otRepLabel, false, false}, {otColorBox, false, false},  {otDBChart, true, true}};
  for (const auto& c : cases) {
    TTestLabel comp(c.type);
    int entered = 0, left = 0;
    comp.OnMouseEnter = [&](TKvWidgetComponent*) { ++entered; };
    comp.OnMouseLeave = [&](TKvWidgetComponent*) { ++left; };
    // Local, window and screen positions, all inside the label.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(comp.Widget(), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(comp.Widget(), &leave);
    EXPECT_EQ(entered, c.enter ? 1 : 0) << int(c.type);
    EXPECT_EQ(left, c.leave ? 1 : 0) << int(c.type);
  }
}

TEST(ComponentProtocol, DesignOutlineOnlyOnTheEditingSurface) {
  {
    test::ScopedMode mode(test::ScopedMode::Designer);
    EXPECT_TRUE(DesignOutlineVisible());
    // A running preview hides the outline even in designer mode. The flag is reset afterwards so
    // the process state does not carry into other tests.
    ProcessState().previewRunning = true;
    EXPECT_FALSE(DesignOutlineVisible());
    ProcessState().previewRunning = false;
  }
  {
    test::ScopedMode mode(test::ScopedMode::Desktop);
    EXPECT_FALSE(DesignOutlineVisible());
  }
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    PaintDesignOutline(p, img.rect());
  }
  EXPECT_EQ(img.pixelColor(10, 5), QColor(Qt::white));  // clear brush: the inside stays
  // Dotted: some pixels along the top edge are left alone.
  int grey = 0;
  // More than 3 but fewer than 20 grey pixels in the top row means the line is dotted, not solid
  // or missing.
  for (int x = 0; x < 20; ++x) grey += img.pixelColor(x, 0) == QColor(0x80, 0x80, 0x80);
  EXPECT_GT(grey, 3);
  EXPECT_LT(grey, 20);
  int greyBottom = 0;
  // The bottom row, y = 9, is drawn too, so the outline reaches the last row of the rectangle.
  for (int x = 0; x < 20; ++x) greyBottom += img.pixelColor(x, 9) == QColor(0x80, 0x80, 0x80);
  EXPECT_GT(greyBottom, 3);
}

TEST(ComponentProtocol, DefaultSizeTable) {
  struct Case {
    int type;
    QSize size;
  };
  // Pins the default size of each listed kind, including the entries that hold -1.
  const Case cases[] = {{otPanel, {193, 193}},     {otTabNotebook, {289, 193}}, {otSplitter, {5, -1}},
                        {otImageButton, {129, 33}}, {otDBQuery, {24, 24}},       {otDBChart, {361, 201}},
                        {otRepShape, {97, 17}},     {otReport, {-1, -1}},        {otColorBox, {193, 25}},
                        {otEdit, {97, -1}}};
  for (const auto& c : cases) EXPECT_EQ(DefaultComponentSize(c.type), c.size) << c.type;
}

}  // namespace
}  // namespace ovaro
