// Stored edit masks and their Qt form: a table of real masks converted, and the text a
// masked edit saves with and without its literals.
#include <gtest/gtest.h>

#include "kinds/inputs/edit_mask.h"

namespace ovaro {
namespace {

TEST(EditMask, ConversionTable) {
  struct Case {
    const char* stored;
    const char* qt;
    bool saveLiterals;
    char16_t blank;
  };
  const Case cases[] = {
      // A phone number: escaped brackets, required and optional digits swap meaning.
      {R"(!\(999\)000-0000;1;_)", R"((000)999-9999;_)", true, u'_'},
      // A date: '/' stays a literal, '!' is dropped.
      {"!99/99/00;1;_", "00/00/99;_", true, u'_'},
      // A postcode with letters, upper-cased, with a space between its halves.
      {">LL00 0LL;1;_", ">AA99 9AA;_", true, u'_'},
      // Literals left out of the saved text, a blank of its own.
      {"000-000;0;*", "999-999;*", false, u'*'},
      // Letters, alphanumerics and any characters, required and optional; a time.
      {"Llaa-AaCc;1;_", "Aann-NnXx;_", true, u'_'},
      {"!90:00;1; ", "09:99; ", true, u' '},
      // Case switches and their end; an optional digit or sign.
      {">L<l<>C#;1;_", ">A<a!X#;_", true, u'_'},
      // Literals Qt would read as slots are escaped; '_' is a space.
      {"NX_9;1;_", "\\N\\X 0;_", true, u'_'},
      // No suffix: literals saved, '_' blank.
      {"00", "99;_", true, u'_'},
      // An escaped ';' is part of the mask, not a field break.
      {"0\\;0;0;#", "9\\;9;#", false, u'#'},
      // No mask at all.
      {"", "", true, u'_'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const TEditMaskParts p = ParseEditMask(QString::fromUtf8(c.stored));
    EXPECT_EQ(p.QtMask, QString::fromUtf8(c.qt));
    EXPECT_EQ(ConvertEditMask(QString::fromUtf8(c.stored)), QString::fromUtf8(c.qt));
    EXPECT_EQ(p.SaveLiterals, c.saveLiterals);
    EXPECT_EQ(p.Blank, QChar(c.blank));
  }
}

TEST(EditMask, PositionsMarkLiteralsAndSlots) {
  const TEditMaskParts p = ParseEditMask(R"(!\(999\)000-0000;1;_)");
  ASSERT_EQ(p.Positions.size(), 13);
  EXPECT_EQ(p.Positions[0], QLatin1Char('('));
  EXPECT_TRUE(p.Positions[1].isNull());
  EXPECT_EQ(p.Positions[4], QLatin1Char(')'));
  EXPECT_EQ(p.Positions[8], QLatin1Char('-'));
}

TEST(EditMask, SavedTextWithAndWithoutLiterals) {
  struct Case {
    const char* mask;
    const char* shown;
    const char* saved;
  };
  const Case cases[] = {
      {R"(!\(999\)000-0000;1;_)", "(555)123-4567", "(555)123-4567"},
      {R"(!\(999\)000-0000;0;_)", "(555)123-4567", "5551234567"},
      // Blanks left in the shown text are saved as spaces.
      {"000-000;0;*", "12*-4**", "12 4  "},
      {"000-000;1;*", "12*-4**", "12 -4  "},
      {"", "free text", "free text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(MaskedTextToSave(ParseEditMask(c.mask), c.shown), QString::fromUtf8(c.saved));
  }
}

}  // namespace
}  // namespace ovaro
