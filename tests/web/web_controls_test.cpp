// Page controls read the payloads the desktop kinds write and render them as HTML: each
// case stores a payload through the kind's settings struct, lets the page read it, parses
// the control's markup and checks attributes, texts and geometry.
#include <QImage>
#include <gtest/gtest.h>

#include <set>

#include "charting/chart_series_data.h"
#include "kinds/data_aware/db_controls_settings.h"
#include "kinds/data_aware/db_grid_settings.h"
#include "kinds/data_aware/db_navigator_settings.h"
#include "kinds/display/display_settings.h"
#include "kinds/inputs/choice_value_settings.h"
#include "kinds/inputs/text_input_settings.h"
#include "support/scripted_ui.h"
#include "web/controls/web_chart.h"
#include "web/controls/web_display.h"
#include "web/controls/web_grid.h"
#include "web/controls/web_inputs.h"
#include "web/web_test_support.h"

namespace ovaro {
namespace {

using test::AddPageObject;
using test::MakeRecord;
using test::RenderedNode;

// Each test gets a new project and a page bound to it. project_ is declared first so that it is
// built before page_ takes it in its initializer.
class WebControlsTest : public ::testing::Test {
 protected:
  std::shared_ptr<TWebProject> project_ = std::make_shared<TWebProject>();
  TWebForm page_{project_};
};

// Checks the kind table from both sides. Every listed kind must create a control that reports its
// own kind, and the listed set must equal the expected twenty-five. Then FindWebKind must answer
// non-null for exactly those kinds over the whole range 0 to kObjectTypeCount - 1.
TEST(WebKinds, TheTwentyFiveKindsWithAPageControlAndNoOthers) {
  const std::set<int> expected = {otStandardButton, otSimpleText, otImage, otBevel, otEdit, otCheckBox, otRadioButton,
                                  otListBox, otComboBox, otMemo, otDBQuery, otDBTable, otDBNavigator, otDBGrid,
                                  otDBText, otDBEdit, otDBMemo, otDBListBox, otDBComboBox, otDBRadioGroup,
                                  otDBCheckBox, otDBLookupListBox, otDBLookupComboBox, otDBImage, otDBChart};
  std::set<int> listed;
  for (const TWebKind& k : WebKinds()) {
    listed.insert(k.Kind);
    auto control = k.Create();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->Type(), k.Kind) << k.ClassName;
  }
  EXPECT_EQ(listed, expected);
  // Scans every kind number, so a kind that FindWebKind finds but WebKinds does not list also
  // fails.
  for (int kind = 0; kind < kObjectTypeCount; ++kind)
    EXPECT_EQ(FindWebKind(kind) != nullptr, expected.count(kind) == 1) << GetObjectTypeName(kind).toStdString();
  // Both neighbours of the valid range, -1 and kObjectTypeCount, must find nothing.
  EXPECT_EQ(FindWebKind(-1), nullptr);
  EXPECT_EQ(FindWebKind(kObjectTypeCount), nullptr);
}

// One button carries markup and quote characters in its hint, caption and font name. Its stored
// cursor -21 must come out as the pointer cursor.
TEST_F(WebControlsTest, CommonValuesPlaceHintCursorAndEscapeTheirTexts) {
  auto record = MakeRecord(otStandardButton, "Save", 12, 34, 90, 25);
  record->Hint = QStringLiteral("Saves \"now\" <b>&</b>");
  record->Cursor = -21;
  TStandardButtonSettings s;
  s.Caption = QStringLiteral("&Save <script>alert('x')</script>");
  s.Font.Style = fsBold | fsUnderline;
  s.Font.Name = QStringLiteral("Tahoma\";} body{x:y");
  // This is the first object on a new page, so its element is expected to carry the id c0.
  TWebControl* c = AddPageObject(page_, std::move(record), s, kStandardButtonCodes);
  ASSERT_TRUE(c);
  auto node = RenderedNode(*c);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->Attr("id"), "c0");
  const auto style = node->Style();
  EXPECT_EQ(style["left"], "12px");
  EXPECT_EQ(style["top"], "34px");
  EXPECT_EQ(style["width"], "90px");
  EXPECT_EQ(style["height"], "25px");
  EXPECT_EQ(style["cursor"], "pointer");
  EXPECT_EQ(style["font-weight"], "bold");
  EXPECT_EQ(style["text-decoration"], "underline");
  // Only harmless characters of a stored font name reach the style.
  EXPECT_EQ(style["font-family"], "'Tahoma bodyxy',sans-serif");
  EXPECT_EQ(node->Attr("title"), "Saves \"now\" <b>&</b>");
  const test::THtmlNode* button = node->Find("button");
  ASSERT_TRUE(button);
  // The accelerator ampersand is dropped, and the script tag survives only as button text: the
  // check on the next line shows no script element was parsed.
  EXPECT_EQ(button->Text(), "Save <script>alert('x')</script>");
  EXPECT_FALSE(node->Find("script"));
  EXPECT_FALSE(button->Has("disabled"));
}

// A hidden label is sent without its content: the rendered text must not contain the caption, and
// the node has the hidden attribute and no children. A disabled edit marks both the inner input
// and the outer data-disabled attribute.
TEST_F(WebControlsTest, InvisibleControlsSendAnEmptyPlaceholderDisabledOnesADisabledInput) {
  auto hidden = MakeRecord(otSimpleText, "Secret");
  hidden->Visible = false;
  TSimpleTextSettings label;
  label.Caption = QStringLiteral("top secret");
  TWebControl* h = AddPageObject(page_, std::move(hidden), label, kSimpleTextCodes);
  ASSERT_TRUE(h);
  EXPECT_FALSE(h->Render().contains("top secret"));
  auto node = RenderedNode(*h);
  EXPECT_TRUE(node->Has("hidden"));
  EXPECT_TRUE(node->Children.empty());

  auto off = MakeRecord(otEdit, "Off");
  off->Enable = false;
  TWebControl* e = AddPageObject(page_, std::move(off), TKvEditSettings{}, kEditCodes);
  ASSERT_TRUE(e);
  auto edit = RenderedNode(*e);
  ASSERT_TRUE(edit->Find("input"));
  EXPECT_TRUE(edit->Find("input")->Has("disabled"));
  EXPECT_EQ(edit->Attr("data-disabled"), "1");
}

// For each alignment, the pinned edges are 0px and only the dimension the alignment leaves free
// keeps a size. alClient pins all four edges and lists no size.
TEST_F(WebControlsTest, AlignedControlsHoldOnToThePageEdges) {
  struct TCase {
    TAlign align;
    std::map<QString, QString> style;
  } cases[] = {
      {alTop, {{"left", "0px"}, {"right", "0px"}, {"top", "0px"}, {"height", "24px"}}},
      {alBottom, {{"left", "0px"}, {"right", "0px"}, {"bottom", "0px"}, {"height", "24px"}}},
      {alLeft, {{"left", "0px"}, {"top", "0px"}, {"bottom", "0px"}, {"width", "120px"}}},
      {alRight, {{"right", "0px"}, {"top", "0px"}, {"bottom", "0px"}, {"width", "120px"}}},
      {alClient, {{"left", "0px"}, {"top", "0px"}, {"right", "0px"}, {"bottom", "0px"}}},
  };
  for (const TCase& c : cases) {
    auto record = MakeRecord(otBevel, "Bevel");
    record->Align = c.align;
    TWebControl* control = AddPageObject(page_, std::move(record), TBevelSettings{}, kBevelCodes);
    ASSERT_TRUE(control);
    const auto style = RenderedNode(*control)->Style();
    // style.value returns an empty string for a missing entry, so a missing edge fails the check
    // instead of passing silently.
    for (const auto& [name, value] : c.style) EXPECT_EQ(style.value(name), value) << int(c.align) << " " << name.toStdString();
    // A bevel draws as an hr element, whatever its alignment.
    EXPECT_TRUE(RenderedNode(*control)->Find("hr"));
  }
}

// Stored cursor numbers map to CSS cursor names. Numbers without a web cursor, such as -5 and 0,
// give an empty name.
TEST_F(WebControlsTest, CursorsMapToTheirWebCursors) {
  const std::pair<int, const char*> cases[] = {{-22, "move"}, {-21, "pointer"}, {-20, "help"}, {-11, "wait"},
                                              {-4, "text"},   {-3, "crosshair"}, {-2, "default"}, {-5, ""}, {0, ""}};
  for (const auto& [stored, css] : cases) EXPECT_EQ(CssCursor(WebCursorOf(stored)), QLatin1String(css)) << stored;
}

TEST_F(WebControlsTest, ATransparentLabelHasNoBackgroundWhateverItsColour) {
  TSimpleTextSettings s;
  s.Caption = QStringLiteral("Line 1\r\nLine <2>");
  s.Color = clRed;
  s.Alignment = taCenter;
  s.Transparent = true;
  auto* transparent = static_cast<TWebLabel*>(AddPageObject(page_, MakeRecord(otSimpleText, "A"), s, kSimpleTextCodes));
  ASSERT_TRUE(transparent);
  EXPECT_EQ(transparent->BackColor, clNone);
  auto node = RenderedNode(*transparent);
  EXPECT_EQ(node->Style()["background-color"], "transparent");
  EXPECT_EQ(node->Style()["text-align"], "center");
  EXPECT_EQ(node->Text(), "Line 1Line <2>");
  EXPECT_EQ(node->FindAll("br").size(), 1u);

  // The same settings with Transparent off let the stored red through, as #ff0000.
  s.Transparent = false;
  auto* opaque = static_cast<TWebLabel*>(AddPageObject(page_, MakeRecord(otSimpleText, "B"), s, kSimpleTextCodes));
  EXPECT_EQ(opaque->BackColor, clRed);
  EXPECT_EQ(RenderedNode(*opaque)->Style()["background-color"], "#ff0000");
}

// A 40x20 blue picture goes into a 100x50 control. Centred, it starts at ((100-40)/2, (50-20)/2) =
// (30, 15). Stretched, it covers the whole control. With neither set, it sits at the top-left
// corner. When both are set, stretch wins.
TEST_F(WebControlsTest, AnImageDrawsItsPictureCentredStretchedOrAtTheCorner) {
  const QRgb blue = qRgb(0, 0, 255);
  struct TCase {
    const char* name;
    bool center, stretch;
    QRect picture;  // where the picture's colour must be
  } cases[] = {
      {"centred", true, false, QRect(30, 15, 40, 20)},
      {"stretched", false, true, QRect(0, 0, 100, 50)},
      {"corner", false, false, QRect(0, 0, 40, 20)},
      {"both set: stretched", true, true, QRect(0, 0, 100, 50)},
  };
  for (const TCase& c : cases) {
    TImageSettings s;
    s.Picture = test::SolidPicture(40, 20, blue);
    s.Center = c.center;
    s.Stretch = c.stretch;
    auto* image = static_cast<TWebImage*>(AddPageObject(page_, MakeRecord(otImage, "Image", 0, 0, 100, 50), s, kImageCodes));
    ASSERT_TRUE(image) << c.name;
    const QImage& bitmap = image->Bitmap();
    ASSERT_EQ(bitmap.size(), QSize(100, 50)) << c.name;
    // Every pixel is checked: blue inside the expected rectangle, not blue outside it. A picture
    // drawn too big or in the wrong place fails at its first wrong pixel.
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x)
        ASSERT_EQ(bitmap.pixel(x, y) == qRgba(0, 0, 255, 255), c.picture.contains(x, y))
            << c.name << " at " << x << "," << y;
    auto node = RenderedNode(*image);
    const test::THtmlNode* img = node->Find("img");
    ASSERT_TRUE(img) << c.name;
    EXPECT_EQ(img->Attr("width"), "100");
    EXPECT_EQ(img->Attr("height"), "50");
    // The picture is served as a resource whose path starts with r/ and the control's Tag.
    EXPECT_TRUE(img->Attr("src").startsWith(QStringLiteral("r/%1/").arg(image->Tag)));
    QByteArray type;
    // Resource sets the content type and returns PNG bytes. Decoding them must give the same
    // pixels as Bitmap, so the served image is the one checked above.
    const QImage served = QImage::fromData(image->Resource(&type), "PNG");
    EXPECT_EQ(type, "image/png");
    EXPECT_EQ(served.convertToFormat(QImage::Format_ARGB32), bitmap.convertToFormat(QImage::Format_ARGB32)) << c.name;
  }
  // A picture bigger than the control, centred, loses its right and bottom edges.
  TImageSettings big;
  // A 41x21 picture centred in a 20x10 control overhangs every side, so pixel (0, 0) must still be
  // blue.
  big.Picture = test::SolidPicture(41, 21, blue);
  big.Center = true;
  auto* image = static_cast<TWebImage*>(AddPageObject(page_, MakeRecord(otImage, "Big", 0, 0, 20, 10), big, kImageCodes));
  EXPECT_EQ(image->Bitmap().pixel(0, 0), qRgba(0, 0, 255, 255));
  // Without a picture there is nothing to show.
  auto* empty = static_cast<TWebImage*>(AddPageObject(page_, MakeRecord(otImage, "None"), TImageSettings{}, kImageCodes));
  // Without a picture, Bitmap is null and no img element is written.
  EXPECT_TRUE(empty->Bitmap().isNull());
  EXPECT_FALSE(RenderedNode(*empty)->Find("img"));
}

// Any password character turns the edit into a password input, including the non-ASCII bullet
// 0x2022. The input has no value attribute, and the whole rendered markup must not contain the
// text.
TEST_F(WebControlsTest, AnEditWithAnyPasswordCharacterIsAPasswordInputThatNeverShowsItsText) {
  for (const uint16_t passwordChar : {uint16_t('*'), uint16_t('x'), uint16_t(0x2022)}) {
    TKvEditSettings s;
    s.Text = QStringLiteral("hunter2");
    s.Box.PasswordChar = passwordChar;
    TWebControl* c = AddPageObject(page_, MakeRecord(otEdit, "Password"), s, kEditCodes);
    ASSERT_TRUE(c);
    const auto inputNode = RenderedNode(*c);
    ASSERT_TRUE(inputNode);
    const test::THtmlNode* input = inputNode->Find("input");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->Attr("type"), "password") << passwordChar;
    EXPECT_FALSE(input->Has("value"));
    EXPECT_FALSE(c->Render().contains("hunter2"));
  }
  // For a plain edit, the parsed value attribute must equal the stored text, so its quotes and
  // angle brackets are escaped and read back exactly.
  TKvEditSettings plain;
  plain.Text = QStringLiteral("a \"quoted\" <value>");
  plain.Box.MaxLength = 20;
  plain.Box.Color = clLime;
  TWebControl* c = AddPageObject(page_, MakeRecord(otEdit, "Plain"), plain, kEditCodes);
  const auto inputNode = RenderedNode(*c);
  ASSERT_TRUE(inputNode);
  const test::THtmlNode* input = inputNode->Find("input");
  EXPECT_EQ(input->Attr("type"), "text");
  EXPECT_EQ(input->Attr("value"), plain.Text);
  EXPECT_EQ(input->Attr("maxlength"), "20");
  EXPECT_EQ(input->Style()["background-color"], "#00ff00");
  // The browser's value is taken within the limit only.
  EXPECT_FALSE(c->TakeBrowserValue({QStringLiteral("change"), QString(21, QLatin1Char('a'))}));
  // An accepted value becomes what ParamValue reports.
  EXPECT_TRUE(c->TakeBrowserValue({QStringLiteral("change"), QStringLiteral("new")}));
  QString param;
  EXPECT_TRUE(c->ParamValue(&param));
  EXPECT_EQ(param, "new");
}

// When the values for both states are empty, the parameter is "true" or "false". When they are
// set, it is the value for the current state. The last case shows that an empty value for the
// current state falls back to "false", even though CheckedValue is set.
TEST_F(WebControlsTest, CheckBoxesAndRadioButtonsGiveTheirValuesOrTrueAndFalse) {
  struct TCase {
    QString checkedValue, uncheckedValue;
    bool checked;
    QString param;
  } cases[] = {
      {"", "", true, "true"}, {"", "", false, "false"}, {"Y", "N", true, "Y"}, {"Y", "N", false, "N"},
      {"Y", "", false, "false"},
  };
  for (const TCase& c : cases) {
    TKvCheckBoxSettings s;
    s.Caption = QStringLiteral("&Active");
    s.CheckedValue = c.checkedValue;
    s.UncheckedValue = c.uncheckedValue;
    s.Checked = c.checked;
    TWebControl* box = AddPageObject(page_, MakeRecord(otCheckBox, "Box"), s, kCheckBoxCodes);
    ASSERT_TRUE(box);
    QString param;
    EXPECT_TRUE(box->ParamValue(&param));
    EXPECT_EQ(param, c.param);
    auto node = RenderedNode(*box);
    EXPECT_EQ(node->Find("input")->Has("checked"), c.checked);
    // The caption "&Active" is shown as "Active", with the accelerator marker dropped.
    EXPECT_EQ(node->Find("span")->Text(), "Active");

    // A radio button follows the same rule. param is reused and overwritten by each call.
    TKvRadioButtonSettings r;
    r.CheckedValue = c.checkedValue;
    r.UncheckedValue = c.uncheckedValue;
    r.Checked = c.checked;
    TWebControl* radio = AddPageObject(page_, MakeRecord(otRadioButton, "Radio"), r, kRadioButtonCodes);
    EXPECT_TRUE(radio->ParamValue(&param));
    EXPECT_EQ(param, c.param);
  }
}

// A starts checked and B unchecked. Clicking B with "1" unchecks A because both inputs share one
// name. A click value other than "1", such as "maybe", is refused.
TEST_F(WebControlsTest, RadioButtonsOfAPageFormOneGroup) {
  TKvRadioButtonSettings r;
  r.Checked = true;
  TWebControl* a = AddPageObject(page_, MakeRecord(otRadioButton, "A"), r, kRadioButtonCodes);
  r.Checked = false;
  TWebControl* b = AddPageObject(page_, MakeRecord(otRadioButton, "B"), r, kRadioButtonCodes);
  EXPECT_TRUE(b->TakeBrowserValue({QStringLiteral("click"), QStringLiteral("1")}));
  EXPECT_FALSE(RenderedNode(*a)->Find("input")->Has("checked"));
  EXPECT_TRUE(RenderedNode(*b)->Find("input")->Has("checked"));
  EXPECT_EQ(RenderedNode(*a)->Find("input")->Attr("name"), RenderedNode(*b)->Find("input")->Attr("name"));
  EXPECT_FALSE(b->TakeBrowserValue({QStringLiteral("click"), QStringLiteral("maybe")}));
}

// There are three items but only two values. With ItemIndex 1, the parameter is the second value,
// "2".
TEST_F(WebControlsTest, ListsShowTheirItemsAndTakeOnlyRowsTheyHave) {
  TListBoxSettings s;
  s.Lists.Items = {QStringLiteral("<One>"), QStringLiteral("Two"), QStringLiteral("Three")};
  s.Lists.Values = {QStringLiteral("1"), QStringLiteral("2")};
  s.ItemIndex = 1;
  s.Color = clWhite;
  TWebControl* list = AddPageObject(page_, MakeRecord(otListBox, "List", 0, 0, 100, 64), s, kListBoxCodes);
  ASSERT_TRUE(list);
  auto node = RenderedNode(*list);
  const test::THtmlNode* select = node->Find("select");
  ASSERT_TRUE(select);
  EXPECT_EQ(select->Attr("size"), "4");
  EXPECT_FALSE(select->Has("multiple"));
  const auto options = node->FindAll("option");
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0]->Text(), "<One>");
  EXPECT_TRUE(options[1]->Has("selected"));
  QString param;
  list->ParamValue(&param);
  EXPECT_EQ(param, "2");
  // Past the value list the item's own text stands for it; no selection gives nothing.
  EXPECT_TRUE(list->TakeBrowserValue({QStringLiteral("change"), QStringLiteral("2")}));
  list->ParamValue(&param);
  EXPECT_EQ(param, "Three");
  EXPECT_TRUE(list->TakeBrowserValue({QStringLiteral("change"), QStringLiteral("-1")}));
  list->ParamValue(&param);
  EXPECT_EQ(param, "");
  // Each of these is refused: "3" is past the last index, "-2" is below -1, "x" is not a number,
  // "1,2" is a list sent to a single-select box, and "" is empty.
  for (const char* bad : {"3", "-2", "x", "1,2", ""})
    EXPECT_FALSE(list->TakeBrowserValue({QStringLiteral("change"), QLatin1String(bad)})) << bad;

  // In a multi-select box, "2,0" is stored sorted as {0, 2}. In "0,5", the index 5 is out of
  // range, so the whole value is refused and the selection stays {0, 2}.
  s.MultiSelect = true;
  auto* multi = static_cast<TWebListBox*>(AddPageObject(page_, MakeRecord(otListBox, "Multi"), s, kListBoxCodes));
  EXPECT_TRUE(RenderedNode(*multi)->Find("select")->Has("multiple"));
  EXPECT_TRUE(multi->TakeBrowserValue({QStringLiteral("change"), QStringLiteral("2,0")}));
  EXPECT_EQ(multi->Selection(), (QList<int>{0, 2}));
  EXPECT_FALSE(multi->TakeBrowserValue({QStringLiteral("change"), QStringLiteral("0,5")}));
  EXPECT_EQ(multi->Selection(), (QList<int>{0, 2}));

  // With ItemIndex -1, a combo box gets an extra first option with value -1, and that option is
  // selected. Two items therefore give three options.
  TComboBoxSettings combo;
  combo.Lists.Items = {QStringLiteral("A"), QStringLiteral("B")};
  combo.ItemIndex = -1;
  TWebControl* box = AddPageObject(page_, MakeRecord(otComboBox, "Combo"), combo, kComboBoxCodes);
  auto comboNode = RenderedNode(*box);
  const auto comboOptions = comboNode->FindAll("option");
  ASSERT_EQ(comboOptions.size(), 3u);
  EXPECT_EQ(comboOptions[0]->Attr("value"), "-1");
  EXPECT_TRUE(comboOptions[0]->Has("selected"));
}

// A horizontal bar sets overflow-x to scroll and turns wrapping off; a vertical bar sets
// overflow-y to scroll. A border entry appears in the style only for the borderless memo paired
// with ssNone.
TEST_F(WebControlsTest, AMemoShowsItsLinesWithTheStoredScrollBarsAndBorder) {
  struct TCase {
    TScrollStyle bars;
    const char* x;
    const char* y;
    bool wrapOff;
  } cases[] = {{ssNone, "hidden", "hidden", false},
               {ssHorizontal, "scroll", "hidden", true},
               {ssVertical, "hidden", "scroll", false},
               {ssBoth, "scroll", "scroll", true}};
  for (const TCase& c : cases) {
    TKvMemoSettings s;
    s.Text = QStringLiteral("\r\nfirst\r\n<second>\r\n");
    s.ScrollBars = c.bars;
    s.BorderStyle = c.bars == ssNone ? bsNone : bsSingle;
    TWebControl* memo = AddPageObject(page_, MakeRecord(otMemo, "Memo"), s, kMemoCodes);
    ASSERT_TRUE(memo);
    const auto areaNode = RenderedNode(*memo);
    ASSERT_TRUE(areaNode);
    const test::THtmlNode* area = areaNode->Find("textarea");
    ASSERT_TRUE(area);
    const auto style = area->Style();
    EXPECT_EQ(style["overflow-x"], QLatin1String(c.x));
    EXPECT_EQ(style["overflow-y"], QLatin1String(c.y));
    EXPECT_EQ(area->Attr("wrap") == "off", c.wrapOff);
    EXPECT_EQ(style.contains("border"), c.bars == ssNone);
    // The browser drops the first line break, so a leading empty line is written twice.
    EXPECT_EQ(area->Text(), "\n\nfirst\n<second>");
    QString param;
    memo->ParamValue(&param);
    EXPECT_EQ(param, "\r\nfirst\r\n<second>\r\n");
  }
}

// In the grid, RowLimit copies WebRowLimit. A clNone roll-over colour turns roll-over off, and
// grid lines off gives BorderSize 0 and a header border of "0". FixedColor becomes RowHeaderColor
// and the first row's background. A column's first PickList entry becomes its LinkField and the
// rest are ignored.
TEST_F(WebControlsTest, TheGridAppliesItsWebSettingsAndColumns) {
  TDBGridSettings s;
  s.WebRowLimit = 7;
  s.WebRollOverColor = clNone;
  s.WebGridLines = false;
  s.FixedColor = clLime;
  s.DataSetName = QStringLiteral("Orders");
  TDBGridColumn linked;
  linked.FieldName = QStringLiteral("Customer");
  linked.PickList = {QStringLiteral("CustomerId"), QStringLiteral("ignored")};
  linked.TitleCaption = QStringLiteral("Customer <name>");
  linked.Width = 150;
  linked.Alignment = taRightJustify;
  TDBGridColumn plain;
  plain.FieldName = QStringLiteral("Total");
  s.Columns = {linked, plain};
  auto* grid = static_cast<TWebDBGrid*>(AddPageObject(page_, MakeRecord(otDBGrid, "Grid", 0, 0, 300, 200), s, kDBGridCodes));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->RowLimit, 7);
  EXPECT_FALSE(grid->RollOver);
  EXPECT_EQ(grid->BorderSize, 0);
  EXPECT_EQ(grid->RowHeaderColor, clLime);
  EXPECT_TRUE(grid->Caption.isEmpty());
  ASSERT_EQ(grid->Columns.size(), 2u);
  EXPECT_EQ(grid->Columns[0].LinkField, "CustomerId");
  EXPECT_EQ(grid->Columns[0].Width, "150");
  EXPECT_TRUE(grid->Columns[1].LinkField.isEmpty());
  auto node = RenderedNode(*grid);
  const test::THtmlNode* table = node->Find("table");
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->Attr("class").contains("kv-rollover"));
  const auto headers = node->FindAll("th");
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0]->Text(), "Customer <name>");
  EXPECT_EQ(headers[0]->Style()["width"], "150px");
  EXPECT_EQ(headers[0]->Style()["border"], "0");
  EXPECT_EQ(node->Find("tr")->Style()["background-color"], "#00ff00");
  EXPECT_TRUE(node->FindAll("td").empty());  // no data set bound

  // The stored colour keeps red in its lowest byte, as clRed giving #ff0000 shows. So 0x00FFFF,
  // with red and green full, renders as #ffff00. Grid lines on give each header a 1px grey border.
  s.WebRollOverColor = 0x00FFFF;
  s.WebGridLines = true;
  auto* rolling = static_cast<TWebDBGrid*>(AddPageObject(page_, MakeRecord(otDBGrid, "Rolling"), s, kDBGridCodes));
  EXPECT_TRUE(rolling->RollOver);
  auto rollingTable = RenderedNode(*rolling);
  EXPECT_TRUE(rollingTable->Find("table")->Attr("class").contains("kv-rollover"));
  EXPECT_EQ(rollingTable->Find("table")->Style()["--kv-rollover"], "#ffff00");
  EXPECT_EQ(rollingTable->FindAll("th")[0]->Style()["border"], "1px solid #a0a0a0");
}

// Only the first, next and post bits are set, so three buttons appear in that order. With no data
// set bound, all three are disabled and a click on next is refused.
TEST_F(WebControlsTest, TheNavigatorShowsTheStoredButtonsDisabledWithoutData) {
  TDBNavigatorSettings s;
  s.VisibleButtons = NavigateButtonBit(nbFirst) | NavigateButtonBit(nbNext) | NavigateButtonBit(nbPost);
  TWebControl* nav = AddPageObject(page_, MakeRecord(otDBNavigator, "Nav"), s, kDBNavigatorCodes);
  ASSERT_TRUE(nav);
  const auto buttonsNode = RenderedNode(*nav);
  ASSERT_TRUE(buttonsNode);
  const auto buttons = buttonsNode->FindAll("button");
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->Attr("data-button"), "first");
  EXPECT_EQ(buttons[1]->Attr("data-button"), "next");
  EXPECT_EQ(buttons[2]->Attr("data-button"), "post");
  for (const auto* b : buttons) EXPECT_TRUE(b->Has("disabled"));
  EXPECT_FALSE(nav->TakeBrowserValue({QStringLiteral("click"), QStringLiteral("next")}));
}

// A data-aware radio group writes no caption anywhere in its markup. Each item becomes a radio
// input with its text in a span.
TEST_F(WebControlsTest, ADataAwareRadioGroupShowsNoCaption) {
  TDBRadioGroupSettings s;
  s.Caption = QStringLiteral("Shipping method");
  s.Items = {QStringLiteral("Post"), QStringLiteral("Courier")};
  TWebControl* group = AddPageObject(page_, MakeRecord(otDBRadioGroup, "Group", 0, 0, 120, 60), s, kDBRadioGroupCodes);
  ASSERT_TRUE(group);
  auto node = RenderedNode(*group);
  EXPECT_FALSE(group->Render().contains("Shipping method"));
  const auto radios = node->FindAll("input");
  ASSERT_EQ(radios.size(), 2u);
  EXPECT_EQ(radios[0]->Attr("type"), "radio");
  EXPECT_EQ(node->FindAll("span")[1]->Text(), "Courier");
}

// This payload is written by hand through kWebDBChartCodes.Save and handed over as raw bytes. The
// chart has one series with a data-string source. LoadData runs before rendering. The title
// becomes the img alt text, and the PNG resource has the control's 320x200 size.
TEST_F(WebControlsTest, AChartDrawsItsSeriesIntoAPictureOfItsSize) {
  TDBChartSettings s;
  s.Chart.Title.Text = QStringLiteral("Sales");
  TChartSeries* series = AddChartSeries(s.Chart, 1);
  ASSERT_TRUE(series);
  series->DataSourceType = dstDataString;
  TMemoryStream stream;
  ASSERT_TRUE(WritePayload(&stream, kWebDBChartCodes.Save, [&](TStream& st) { return s.Write(st); }));
  auto* chart = static_cast<TWebDBChart*>(AddPageObject(page_, MakeRecord(otDBChart, "Chart", 0, 0, 320, 200), stream.Data()));
  ASSERT_TRUE(chart);
  chart->LoadData();
  auto node = RenderedNode(*chart);
  const test::THtmlNode* img = node->Find("img");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->Attr("alt"), "Sales");
  QByteArray type;
  const QImage picture = QImage::fromData(chart->Resource(&type), "PNG");
  EXPECT_EQ(picture.size(), QSize(320, 200));
}

// Setting the first byte of a valid payload to 1 is read as another version, and cutting three
// bytes off leaves it short. Both are refused, and neither leaves an object on the page. The same
// valid bytes are also refused for a kind that has no page control.
TEST_F(WebControlsTest, APayloadOfAnotherVersionOrCutShortIsRefused) {
  test::ScopedMode web(test::ScopedMode::Web);
  TStandardButtonSettings s;
  QByteArray bytes = test::PayloadBytes(s, kStandardButtonCodes);
  QByteArray otherVersion = bytes;
  otherVersion[0] = 1;
  EXPECT_FALSE(AddPageObject(page_, MakeRecord(otStandardButton, "A"), otherVersion));
  EXPECT_FALSE(AddPageObject(page_, MakeRecord(otStandardButton, "B"), bytes.left(bytes.size() - 3)));
  EXPECT_TRUE(page_.WebObjects->Objects.empty());
  // A kind without a page control cannot be placed on a page at all.
  EXPECT_FALSE(AddPageObject(page_, MakeRecord(otPanel, "Panel"), bytes));
}

}  // namespace
}  // namespace ovaro
