// The RTF reader. One pass over the bytes with an explicit group stack (capped), so any
// input, however deep or long, costs bounded memory per group and linear time. Text is
// gathered into runs and inserted into the document once per format change.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "rtf.h"
#include "rtf_code_page.h"

namespace ovaro {

namespace {

// Word processors nest a few dozen groups at most (shapes and tables included); deeper
// input is damaged or hostile and its inner groups are read past.
constexpr size_t kMaxGroupDepth = 256;
constexpr int kMaxTwips = 31680;        // 22 inches: no page is wider
constexpr int kMaxHalfPoints = 3276;    // 1638 pt, the largest size word processors offer
constexpr int kMaxUnicodeSkip = 64;
constexpr int kMaxListLevel = 8;
constexpr size_t kMaxListTableEntries = 4096;
// Qt re-marks every item of a list whenever one is added, so one list of n paragraphs
// costs n squared; past this many items a new list of the same format carries on.
// Bullets look the same; numbers start again (Qt 6.4 lists have no start number).
constexpr int kMaxListRun = 512;
constexpr int kMaxFontName = 256;

enum TDest : uint8_t {
  dNormal,        // document text
  dSkip,          // everything up to the end of the group is read past
  dFontTable,
  dColorTable,
  dListTable,
  dListOverrideTable,
  dPn,            // old-style paragraph numbering (\*\pn)
  dMarker,        // the rendered bullet or number of a paragraph (\pntext, \listtext)
};

enum TListKind : uint8_t { lkNone, lkBullet, lkNumbered };

struct TCharState {
  int font = -1;  // -1: \deff
  int halfPoints = 24;
  int color = 0;  // colour table index; 0 is "auto"
  int background = 0;
  bool bold = false, italic = false, underline = false, strike = false, hidden = false;
  uint8_t vertical = 0;  // 0 normal, 1 superscript, 2 subscript

  bool operator==(const TCharState&) const = default;
};

struct TParaState {
  uint8_t align = 0;  // 0 left, 1 centre, 2 right, 3 justify
  int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;  // twips
  TListKind pnKind = lkNone;
  QTextListFormat::Style pnStyle = QTextListFormat::ListDecimal;
  int pnLevel = 0;
  int ls = 0;  // \ls override number; 0: none
  int ilvl = 0;
};

struct TGroupState {
  TCharState chr;
  TParaState para;
  TDest dest = dNormal;
  int uc = 1;
  bool starred = false;  // the group opened with \*: an unknown destination is read past
};

struct TFontEntry {
  QString name;
  int codePage = 0;  // 0: the document's
};

struct TColorEntry {
  QColor color;  // invalid: "auto"
};

struct TListDef {
  int id = 0;
  std::vector<int> levelNfc;
};

struct TListOverride {
  int listId = 0;
  int ls = 0;
};

QTextListFormat::Style StyleForNfc(int nfc) {
  switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return QTextListFormat::ListDisc;
    case 255: return QTextListFormat::ListStyleUndefined;  // no marker: not a list item
    default: return QTextListFormat::ListDecimal;
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Characters that the document would read as structure (block and frame separators,
// object anchors) or that no text holds never enter it, whether they came as \uN, as a
// byte of a code page or as a literal byte.
bool IsTextUnit(char16_t u) {
  return (u >= 0x20 || u == u'\t') && u != 0x2029 && u != 0xFDD0 && u != 0xFDD1 && u != 0xFFFC && u != 0xFEFF;
}

// Destinations whose content is not document text and that we do not model.
bool IsSkippedDestination(std::string_view w) {
  static constexpr std::string_view kSkipped[] = {
      "stylesheet", "info", "pict", "header", "footer", "headerl", "headerr", "headerf",
      "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
      "fldinst", "object", "objdata", "xe", "tc", "txe", "rxe", "pntxta", "pntxtb",
      "themedata", "colorschememapping", "latentstyles", "datastore", "revtbl", "rsidtbl",
      "generator", "listpicture", "nonshppict", "shp", "shpinst", "shppict", "bkmkstart",
      "bkmkend", "userprops", "docvar", "template", "filetbl", "pgdsctbl", "xmlnstbl",
      "mmathPr", "falt", "panose", "fname", "comment", "doccomm", "keywords", "subject",
      "title", "author", "operator", "company", "manager", "category", "printim",
      "creatim", "revtim", "buptim", "do", "background", "ftnsep", "ftnsepc", "aftnsep",
      "aftnsepc", "ftncn", "aftncn", "private", "passwordhash", "wgrffmtfilter",
      "factoidname", "protusertbl", "defchp", "defpap", "listname", "leveltext",
      "levelnumbers"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), w) != std::end(kSkipped);
}

class TRtfReader {
 public:
  TRtfReader(const QByteArray& in, QTextDocument& doc) : in_(in), doc_(doc), cursor_(&doc) {}

  bool Read() {
    doc_.clear();
    cursor_ = QTextCursor(&doc_);
    stack_.reserve(32);
    stack_.push_back(TGroupState{});  // outside the root group
    const char* data = in_.constData();
    const qsizetype n = in_.size();
    while (pos_ < n && !done_) {
      const char c = data[pos_];
      if (overflow_ > 0) {
        SkipTooDeep();
        continue;
      }
      switch (c) {
        case '{': ++pos_; OpenGroup(); break;
        case '}': ++pos_; CloseGroup(); break;
        case '\\': ReadControl(); break;
        case '\r': case '\n': case '\0': ++pos_; break;
        case '\t': ++pos_; Chars(u'\t'); break;
        default: ++pos_; Byte(static_cast<uint8_t>(c)); break;
      }
    }
    if (!done_) malformed_ = true;  // ran out of bytes inside a group
    Finish();
    return !malformed_;
  }

 private:
  TGroupState& State() { return stack_.back(); }

  // --- groups -------------------------------------------------------------------------

  void OpenGroup() {
    ucSkip_ = 0;
    if (stack_.size() > kMaxGroupDepth) {
      malformed_ = true;
      overflow_ = 1;
      return;
    }
    stack_.push_back(stack_.back());
    State().starred = false;
    groupStart_ = pos_;
  }

  void CloseGroup() {
    ucSkip_ = 0;
    if (stack_.size() <= 1) {  // a '}' with no group open: the text ends here
      malformed_ = true;
      done_ = true;
      return;
    }
    if (stack_.size() == 2) FinishText(stack_.back().para);  // the root group ends the text
    const TGroupState closed = stack_.back();
    stack_.pop_back();
    TGroupState& parent = State();
    if (closed.dest == dFontTable) CommitFont();
    if (closed.dest == dPn && parent.dest != dPn) {
      // \*\pn sets the numbering of the paragraph it stands in, so it outlives its group.
      parent.para.pnKind = closed.para.pnKind;
      parent.para.pnStyle = closed.para.pnStyle;
      parent.para.pnLevel = closed.para.pnLevel;
    }
    if (closed.dest == dMarker && parent.dest != dMarker && parent.dest != dSkip) paragraphHasMarker_ = true;
    if (stack_.size() == 1) done_ = true;  // the root group closed
  }

  // Inside groups past the depth cap only the braces are followed, to find where the
  // damaged part ends.
  void SkipTooDeep() {
    const char c = in_[pos_++];
    if (c == '\\') {
      if (pos_ < in_.size()) ++pos_;  // an escaped brace does not count
    } else if (c == '{') {
      ++overflow_;
    } else if (c == '}') {
      --overflow_;
    }
  }

  // --- control words ------------------------------------------------------------------

  void ReadControl() {
    const char* data = in_.constData();
    const qsizetype n = in_.size();
    const qsizetype at = pos_++;  // the backslash
    if (pos_ >= n) {
      malformed_ = true;
      return;
    }
    const char c = data[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      // \* marks an optional destination only as the first thing in its group.
      if (c == '*') {
        if (at == groupStart_) State().starred = true;
        return;
      }
      ControlSymbol(c);
      return;
    }
    const qsizetype start = pos_;
    while (pos_ < n && IsLetter(data[pos_])) ++pos_;
    // Longer words are not RTF; they are read past as unknown words.
    const std::string_view word(data + start, size_t(std::min<qsizetype>(pos_ - start, 32)));
    bool hasParam = false;
    bool negative = false;
    int64_t value = 0;
    if (pos_ < n && data[pos_] == '-' && pos_ + 1 < n && IsDigit(data[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < n && IsDigit(data[pos_])) {
      hasParam = true;
      if (value <= INT32_MAX) value = value * 10 + (data[pos_] - '0');  // saturates below
      ++pos_;
    }
    if (pos_ < n && data[pos_] == ' ') ++pos_;
    value = std::min<int64_t>(value, INT32_MAX);
    const int param = negative ? -int(value) : int(value);
    ControlWord(word, hasParam, param);
  }

  void ControlSymbol(char c) {
    if (c == '\'') {
      ReadHexByte();
      return;
    }
    if (ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    switch (c) {
      case '\\': case '{': case '}': Chars(char16_t(c)); break;
      case '~': Chars(u'\u00A0'); break;
      case '_': Chars(u'\u2011'); break;
      case '-': Chars(u'\u00AD'); break;
      case '\r': case '\n': Paragraph(); break;  // a backslash before a line end is \par
      case '\t': Chars(u'\t'); break;
      default: break;  // \| \: and unknown symbols
    }
  }

  void ReadHexByte() {
    const char* data = in_.constData();
    if (pos_ + 2 > in_.size()) {
      malformed_ = true;
      pos_ = in_.size();
      return;
    }
    if (!IsHex(data[pos_]) || !IsHex(data[pos_ + 1])) {
      malformed_ = true;  // the characters after it are read as text
      return;
    }
    const int value = HexValue(data[pos_]) * 16 + HexValue(data[pos_ + 1]);
    pos_ += 2;
    if (ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    Byte(static_cast<uint8_t>(value), true);
  }

  void SkipBinary(int count) {
    const qsizetype remaining = in_.size() - pos_;
    if (count < 0 || count > remaining) {
      malformed_ = true;
      pos_ = in_.size();
      return;
    }
    pos_ += count;
  }

  void ControlWord(std::string_view w, bool hasParam, int param) {
    if (w == "bin") {  // binary data is never text, whatever the destination
      SkipBinary(hasParam ? param : 0);
      return;
    }
    if (ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    TGroupState& s = State();
    const bool starred = s.starred;
    s.starred = false;
    if (s.dest == dSkip) return;
    if (SetDestination(w, s)) return;
    if (starred) {  // an optional destination we do not know
      s.dest = dSkip;
      return;
    }
    if (w == "u") {
      Unicode(param);
      return;
    }
    if (w == "uc") {
      s.uc = Clamp(param, 0, kMaxUnicodeSkip);
      return;
    }
    switch (s.dest) {
      case dFontTable: FontTableWord(w, hasParam, param); return;
      case dColorTable: ColorTableWord(w, param); return;
      case dListTable: ListTableWord(w, param); return;
      case dListOverrideTable: ListOverrideWord(w, param); return;
      case dPn: PnWord(w, hasParam, param, s.para); return;
      case dMarker: return;
      case dNormal: NormalWord(w, hasParam, param, s); return;
      case dSkip: return;
    }
  }

  bool SetDestination(std::string_view w, TGroupState& s) {
    if (w == "fonttbl") {
      s.dest = dFontTable;
    } else if (w == "colortbl") {
      s.dest = dColorTable;
      colorEntry_ = QColor(0, 0, 0);
      colorEntryHas_ = false;
    } else if (w == "listtable") {
      s.dest = dListTable;
    } else if (w == "listoverridetable") {
      s.dest = dListOverrideTable;
    } else if (w == "pn") {
      s.dest = dPn;
      s.para.pnKind = lkNone;
      s.para.pnStyle = QTextListFormat::ListDecimal;
      s.para.pnLevel = 0;
    } else if (w == "pntext" || w == "listtext") {
      s.dest = dMarker;
    } else if (IsSkippedDestination(w)) {
      s.dest = dSkip;
    } else {
      return false;
    }
    return true;
  }

  void NormalWord(std::string_view w, bool hasParam, int param, TGroupState& s) {
    TCharState& c = s.chr;
    TParaState& p = s.para;
    const bool on = !hasParam || param != 0;
    if (w == "par" || w == "row" || w == "nestrow") Paragraph();
    else if (w == "line") Chars(u'\u2028');
    else if (w == "tab" || w == "cell" || w == "nestcell") Chars(u'\t');
    else if (w == "plain") c = TCharState{};
    else if (w == "pard") p = TParaState{};
    else if (w == "b") c.bold = on;
    else if (w == "i") c.italic = on;
    else if (w == "strike" || w == "striked") c.strike = on;
    else if (w == "ulnone") c.underline = false;
    else if (w.substr(0, 2) == "ul" && w != "ulc") c.underline = on;
    else if (w == "v") c.hidden = on;
    else if (w == "fs") c.halfPoints = (hasParam && param > 0) ? std::min(param, kMaxHalfPoints) : 24;
    else if (w == "f") c.font = hasParam ? param : -1;
    else if (w == "cf") c.color = param;
    else if (w == "highlight" || w == "cb" || w == "chcbpat") c.background = param;
    else if (w == "super") c.vertical = 1;
    else if (w == "sub") c.vertical = 2;
    else if (w == "nosupersub") c.vertical = 0;
    else if (w == "ql") p.align = 0;
    else if (w == "qc") p.align = 1;
    else if (w == "qr") p.align = 2;
    else if (w == "qj" || w == "qd") p.align = 3;
    else if (w == "li" || w == "lin") p.li = Clamp(param, -kMaxTwips, kMaxTwips);
    else if (w == "ri" || w == "rin") p.ri = Clamp(param, -kMaxTwips, kMaxTwips);
    else if (w == "fi") p.fi = Clamp(param, -kMaxTwips, kMaxTwips);
    else if (w == "sb") p.sb = Clamp(param, 0, kMaxTwips);
    else if (w == "sa") p.sa = Clamp(param, 0, kMaxTwips);
    else if (w == "ls") p.ls = param;
    else if (w == "ilvl") p.ilvl = Clamp(param, 0, kMaxListLevel);
    else if (w == "ansicpg") { if (param > 0) ansiCodePage_ = param; }
    else if (w == "ansi") ansiCodePage_ = 1252;
    else if (w == "mac") ansiCodePage_ = 10000;
    else if (w == "pc") ansiCodePage_ = 437;
    else if (w == "pca") ansiCodePage_ = 850;
    else if (w == "deff") defaultFont_ = param;
    else if (w == "emdash") Chars(u'\u2014');
    else if (w == "endash") Chars(u'\u2013');
    else if (w == "bullet") Chars(u'\u2022');
    else if (w == "lquote") Chars(u'\u2018');
    else if (w == "rquote") Chars(u'\u2019');
    else if (w == "ldblquote") Chars(u'\u201C');
    else if (w == "rdblquote") Chars(u'\u201D');
    else if (w == "emspace") Chars(u'\u2003');
    else if (w == "enspace") Chars(u'\u2002');
    else if (w == "qmspace") Chars(u'\u2005');
    else if (w == "zwj") Chars(u'\u200D');
    else if (w == "zwnj") Chars(u'\u200C');
    else if (w == "ltrmark") Chars(u'\u200E');
    else if (w == "rtlmark") Chars(u'\u200F');
    // Everything else (page layout, sections, table geometry, styles by number, revision
    // marks) is not modelled and is read past.
  }

  // \uN is one UTF-16 unit, negative above 32767; the next \ucN characters are the
  // fallback for readers without Unicode and are skipped.
  void Unicode(int param) {
    int unit = param < 0 ? param + 65536 : param;
    if (unit < 0 || unit > 0xFFFF) unit = 0xFFFD;
    Chars(char16_t(unit));
    ucSkip_ = State().uc;
  }

  // --- tables -------------------------------------------------------------------------

  void FontTableWord(std::string_view w, bool hasParam, int param) {
    if (w == "f") {
      CommitFont();
      fontNumber_ = hasParam ? param : 0;
      fontCodePage_ = 0;
      fontInEntry_ = true;
    } else if (w == "fcharset") {
      fontCodePage_ = CodePageForCharset(param);
    } else if (w == "cpg") {
      if (param > 0) fontCodePage_ = param;
    }
  }

  // A font name is one line of text: no tabs or line breaks either.
  void AppendFontName(const QString& units) {
    for (const QChar c : units)
      if (fontName_.size() < kMaxFontName && IsTextUnit(c.unicode()) && c != u'\t' && c != QChar::LineSeparator)
        fontName_.append(c);
  }

  void DecodeFontNameBytes() {
    if (fontNameBytes_.isEmpty()) return;
    AppendFontName(codePages_.Decode(fontCodePage_ ? fontCodePage_ : ansiCodePage_, fontNameBytes_));
    fontNameBytes_.clear();
  }

  void CommitFont() {
    if (!fontInEntry_) return;
    fontInEntry_ = false;
    DecodeFontNameBytes();
    fonts_[fontNumber_] = TFontEntry{fontName_.trimmed(), fontCodePage_};
    fontName_.clear();
    cachedFont_ = INT32_MIN;
  }

  void ColorTableWord(std::string_view w, int param) {
    const int v = Clamp(param, 0, 255);
    if (w == "red") colorEntry_.setRed(v);
    else if (w == "green") colorEntry_.setGreen(v);
    else if (w == "blue") colorEntry_.setBlue(v);
    else return;
    colorEntryHas_ = true;
  }

  void ListTableWord(std::string_view w, int param) {
    listIndexDirty_ = true;
    if (w == "list") {
      if (lists_.size() < kMaxListTableEntries) lists_.emplace_back();
    } else if (w == "listlevel") {
      if (!lists_.empty() && lists_.back().levelNfc.size() <= size_t(kMaxListLevel))
        lists_.back().levelNfc.push_back(0);
    } else if ((w == "levelnfc" || w == "levelnfcn") && !lists_.empty() && !lists_.back().levelNfc.empty()) {
      lists_.back().levelNfc.back() = param;
    } else if (w == "listid" && !lists_.empty()) {
      lists_.back().id = param;
    }
  }

  void ListOverrideWord(std::string_view w, int param) {
    listIndexDirty_ = true;
    if (w == "listoverride") {
      if (overrides_.size() < kMaxListTableEntries) overrides_.emplace_back();
    } else if (w == "listid" && !overrides_.empty()) {
      overrides_.back().listId = param;
    } else if (w == "ls" && !overrides_.empty()) {
      overrides_.back().ls = param;
    }
  }

  static void PnWord(std::string_view w, bool hasParam, int param, TParaState& p) {
    if (w == "pnlvlblt") {
      p.pnKind = lkBullet;
    } else if (w == "pnlvlbody") {
      p.pnKind = lkNumbered;
    } else if (w == "pnlvlcont") {
      p.pnKind = lkNone;  // a continuation paragraph shows no marker
    } else if (w == "pnlvl" && hasParam) {
      p.pnKind = lkNumbered;
      p.pnLevel = Clamp(param - 1, 0, kMaxListLevel);
    } else if (w == "pndec" || w == "pncard" || w == "pnord" || w == "pnordt") {
      p.pnStyle = QTextListFormat::ListDecimal;
    } else if (w == "pnucltr") {
      p.pnStyle = QTextListFormat::ListUpperAlpha;
    } else if (w == "pnlcltr") {
      p.pnStyle = QTextListFormat::ListLowerAlpha;
    } else if (w == "pnucrm") {
      p.pnStyle = QTextListFormat::ListUpperRoman;
    } else if (w == "pnlcrm") {
      p.pnStyle = QTextListFormat::ListLowerRoman;
    }
  }

  // --- text ---------------------------------------------------------------------------

  // One byte of text: a literal character or \'hh, decoded later in runs so that
  // double-byte code pages see their pairs together.
  void Byte(uint8_t b, bool escaped = false) {
    if (!escaped && ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    TGroupState& s = State();
    switch (s.dest) {
      case dNormal:
        if (s.chr.hidden) return;
        StartRun(s.chr);
        {
          const int cp = CodePageOf(s.chr.font);
          if (!pendingBytes_.isEmpty() && cp != pendingCodePage_) DecodePendingBytes();
          pendingCodePage_ = cp;
          pendingBytes_.append(char(b));
        }
        return;
      case dFontTable:
        if (b == ';' && !escaped) CommitFont();
        else if (fontInEntry_ && fontNameBytes_.size() < kMaxFontName * 2) fontNameBytes_.append(char(b));
        return;
      case dColorTable:
        if (b == ';' && !escaped) {
          colors_.push_back(TColorEntry{colorEntryHas_ ? colorEntry_ : QColor()});
          colorEntry_ = QColor(0, 0, 0);
          colorEntryHas_ = false;
        }
        return;
      case dMarker:
        if (markerChar_ == 0 && b > ' ') markerChar_ = b;
        return;
      default:
        return;
    }
  }

  void Chars(char16_t unit) {
    TGroupState& s = State();
    if (s.dest == dMarker) {
      if (markerChar_ == 0 && unit > u' ') markerChar_ = unit;
      return;
    }
    if (s.dest == dFontTable && fontInEntry_) {
      DecodeFontNameBytes();
      AppendFontName(QString(QChar(unit)));
      return;
    }
    if (s.dest != dNormal || s.chr.hidden || !IsTextUnit(unit)) return;
    StartRun(s.chr);
    DecodePendingBytes();
    pendingText_.append(QChar(unit));
  }

  int CodePageOf(int font) {
    if (font < 0) font = defaultFont_;
    if (font != cachedFont_ || cachedAnsi_ != ansiCodePage_) {
      cachedFont_ = font;
      cachedAnsi_ = ansiCodePage_;
      const auto it = fonts_.find(font);
      cachedCodePage_ = (it != fonts_.end() && it->second.codePage) ? it->second.codePage : ansiCodePage_;
    }
    return cachedCodePage_;
  }

  void StartRun(const TCharState& chr) {
    if (runOpen_ && chr == runState_) return;
    FlushRun();
    runOpen_ = true;
    runState_ = chr;
  }

  void DecodePendingBytes() {
    if (pendingBytes_.isEmpty()) return;
    const QString decoded = codePages_.Decode(pendingCodePage_, pendingBytes_);
    pendingBytes_.clear();
    for (const QChar c : decoded)
      if (IsTextUnit(c.unicode())) pendingText_.append(c);
  }

  void FlushRun() {
    DecodePendingBytes();
    runOpen_ = false;
    if (pendingText_.isEmpty()) return;
    ReplaceLoneSurrogates(pendingText_);
    EnsureBlock();
    cursor_.insertText(pendingText_, CharFormat(runState_));
    pendingText_.clear();
  }

  static void ReplaceLoneSurrogates(QString& text) {
    QChar* d = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
      if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
        ++i;
      } else if (d[i].isSurrogate()) {
        d[i] = QChar::ReplacementCharacter;
      }
    }
  }

  QTextCharFormat CharFormat(const TCharState& c) {
    QTextCharFormat f;
    const auto font = fonts_.find(c.font < 0 ? defaultFont_ : c.font);
    if (font != fonts_.end() && !font->second.name.isEmpty()) f.setFontFamilies(QStringList{font->second.name});
    f.setFontPointSize(c.halfPoints / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    if (c.vertical == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (c.vertical == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (const QColor color = TableColor(c.color); color.isValid()) f.setForeground(color);
    if (const QColor color = TableColor(c.background); color.isValid()) f.setBackground(color);
    return f;
  }

  QColor TableColor(int index) const {
    if (index <= 0 || size_t(index) >= colors_.size()) return QColor();
    return colors_[size_t(index)].color;
  }

  // --- paragraphs ---------------------------------------------------------------------

  // A paragraph's block is made when its first content arrives, so the \par that ends
  // the last paragraph leaves no empty block behind it.
  void EnsureBlock() {
    if (!paragraphEnded_) return;
    paragraphEnded_ = false;
    cursor_.insertBlock(QTextBlockFormat(), CharFormat(State().chr));
  }

  void Paragraph() {
    const TGroupState& s = State();
    if (s.dest != dNormal) return;
    FlushRun();
    EnsureBlock();
    // An empty line keeps the size of the text it was typed in.
    if (cursor_.block().length() == 1) cursor_.setBlockCharFormat(CharFormat(s.chr));
    ApplyParagraph(s.para);
    paragraphEnded_ = true;
  }

  // The last paragraph has no \par when it has content after the last one; it takes the
  // paragraph properties in force where the text ends.
  void FinishText(const TParaState& para) {
    if (finished_) return;
    finished_ = true;
    FlushRun();
    if (!paragraphEnded_) ApplyParagraph(para);
  }

  // Damaged input ends inside groups: the innermost group of document text decides.
  void Finish() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
      if (it->dest == dNormal) {
        FinishText(it->para);
        return;
      }
    }
    FinishText(stack_.front().para);
  }

  struct TListChoice {
    QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
    int level = 0;
    int ls = 0;
  };

  // \lsN -> the list definition it overrides (the first of each), built once the tables
  // are read rather than searched for every paragraph.
  const std::map<int, size_t>& ListIndex() {
    if (!listIndexDirty_) return listIndex_;
    listIndexDirty_ = false;
    listIndex_.clear();
    std::map<int, size_t> byId;
    for (size_t i = 0; i < lists_.size(); ++i)
      if (!lists_[i].levelNfc.empty()) byId.emplace(lists_[i].id, i);
    for (const TListOverride& o : overrides_) {
      if (listIndex_.count(o.ls)) continue;
      const auto it = byId.find(o.listId);
      if (it != byId.end()) listIndex_.emplace(o.ls, it->second);
    }
    return listIndex_;
  }

  TListChoice ListOf(const TParaState& p) {
    TListChoice choice;
    if (p.ls > 0) {
      choice.style = QTextListFormat::ListDisc;  // \ls without a table: a bullet
      choice.level = p.ilvl;
      choice.ls = p.ls;
      const auto found = ListIndex().find(p.ls);
      if (found != listIndex_.end()) {
        const std::vector<int>& levels = lists_[found->second].levelNfc;
        choice.style = StyleForNfc(levels[std::min(size_t(p.ilvl), levels.size() - 1)]);
      }
    } else if (p.pnKind == lkBullet) {
      choice.style = QTextListFormat::ListDisc;
      choice.level = p.ilvl;
    } else if (p.pnKind == lkNumbered) {
      choice.style = p.pnStyle;
      choice.level = std::max(p.pnLevel, p.ilvl);
    } else if (paragraphHasMarker_) {
      // A marker without a numbering definition: guess from what it shows.
      const QChar m(markerChar_);
      if (m.isDigit()) choice.style = QTextListFormat::ListDecimal;
      else if (m.isLower()) choice.style = QTextListFormat::ListLowerAlpha;
      else if (m.isUpper()) choice.style = QTextListFormat::ListUpperAlpha;
      else choice.style = QTextListFormat::ListDisc;
    }
    return choice;
  }

  void ApplyParagraph(const TParaState& p) {
    const TListChoice list = ListOf(p);
    paragraphHasMarker_ = false;
    markerChar_ = 0;
    const bool inList = list.style != QTextListFormat::ListStyleUndefined;

    QTextBlockFormat bf;
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    bf.setAlignment(kAlign[p.align & 3]);
    const double indentTwips = doc_.indentWidth() * kRtfTwipsPerPixel;
    if (inList) {
      // The list's own indent holds the levels; the bullet hangs in the first-line indent.
      bf.setLeftMargin(std::max(0.0, p.li - indentTwips * (list.level + 1)) / kRtfTwipsPerPixel);
    } else {
      bf.setLeftMargin(p.li / kRtfTwipsPerPixel);
      bf.setTextIndent(p.fi / kRtfTwipsPerPixel);
    }
    bf.setRightMargin(p.ri / kRtfTwipsPerPixel);
    bf.setTopMargin(p.sb / kRtfTwipsPerPixel);
    bf.setBottomMargin(p.sa / kRtfTwipsPerPixel);
    cursor_.setBlockFormat(bf);

    if (!inList) {
      lastList_ = nullptr;
      return;
    }
    QTextList* target = nullptr;
    const auto key = std::make_tuple(int(list.style), list.level, list.ls);
    if (list.ls > 0) {
      // Word numbers a list override on across interrupting paragraphs.
      const auto it = lsLists_.find(key);
      if (it != lsLists_.end()) target = it->second;
    } else if (lastList_ && lastListKey_ == key) {
      target = lastList_;
    }
    if (target && target->count() >= kMaxListRun) target = nullptr;
    if (!target) {
      QTextListFormat lf;
      lf.setStyle(list.style);
      lf.setIndent(list.level + 1);
      target = cursor_.createList(lf);
      if (list.ls > 0) lsLists_[key] = target;
    } else {
      target->add(cursor_.block());
    }
    lastList_ = target;
    lastListKey_ = key;
  }

  const QByteArray& in_;
  QTextDocument& doc_;
  QTextCursor cursor_;
  qsizetype pos_ = 0;
  std::vector<TGroupState> stack_;
  int overflow_ = 0;  // groups open past the depth cap
  qsizetype groupStart_ = -1;  // where the text of the innermost open group starts
  bool done_ = false;
  bool malformed_ = false;
  int ucSkip_ = 0;

  int ansiCodePage_ = kRtfDefaultCodePage;
  int defaultFont_ = 0;
  std::map<int, TFontEntry> fonts_;
  int cachedFont_ = INT32_MIN, cachedAnsi_ = 0, cachedCodePage_ = 0;
  bool fontInEntry_ = false;
  int fontNumber_ = 0, fontCodePage_ = 0;
  QByteArray fontNameBytes_;
  QString fontName_;

  std::vector<TColorEntry> colors_;
  QColor colorEntry_{0, 0, 0};
  bool colorEntryHas_ = false;

  std::vector<TListDef> lists_;
  std::vector<TListOverride> overrides_;
  std::map<int, size_t> listIndex_;
  bool listIndexDirty_ = false;

  TCodePageDecoder codePages_;
  bool runOpen_ = false;
  TCharState runState_;
  QByteArray pendingBytes_;
  int pendingCodePage_ = kRtfDefaultCodePage;
  QString pendingText_;

  bool paragraphEnded_ = false;
  bool finished_ = false;
  bool paragraphHasMarker_ = false;
  char16_t markerChar_ = 0;
  QTextList* lastList_ = nullptr;
  std::tuple<int, int, int> lastListKey_{};
  std::map<std::tuple<int, int, int>, QTextList*> lsLists_;
};

}  // namespace

bool RtfToDocument(const QByteArray& rtf, QTextDocument& doc) {
  if (!LooksLikeRtf(rtf)) {
    doc.setPlainText(DecodePlainTextBytes(rtf));
    return false;
  }
  // Loading is not an edit the user could undo, and its undo steps would only cost memory.
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  TRtfReader reader(rtf, doc);
  const bool ok = reader.Read();
  doc.setUndoRedoEnabled(undo);
  return ok;
}

QString RtfToPlainText(const QByteArray& rtf) {
  if (!LooksLikeRtf(rtf)) return DecodePlainTextBytes(rtf);
  QTextDocument doc;
  RtfToDocument(rtf, doc);
  QString text = doc.toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
  return text;
}

}  // namespace ovaro
