/*
 * Lays out a report into the page document. It opens and records data sets, precomputes sums and
 * reserves room for page footers. It then walks the main data set record by record, printing
 * detail and nested sub-detail bands and breaking into new columns or pages when a band would pass
 * the footer line. Layout state lives in TState, and the steps are lambdas inside Lay that share
 * it; startPage, endPage and printBand are std::function objects so they can call one another.
 * Each finished page is stored, announced through OnPage and then checked for a cancel request.
 * Run calls Finish on every exit, including a throw.
 */
#include "report_engine.h"

#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "data/display_format.h"
#include "data/field.h"
#include "reporting/report_band_painter.h"
#include "reporting/report_page_setup.h"

namespace ovaro {

namespace {

// Sub-details inside sub-details deeper than this are not followed.
constexpr int kMaxSubDetailDepth = 32;

// Flowing bands take the column width and advance within a column; all other bands span the
// content width.
bool Flows(uint8_t type) {
  return type == rbDetail || type == rbSubDetail || type == rbColumnHeader || type == rbGroupHeader ||
         type == rbGroupFooter || type == rbChild;
}

}  // namespace

// Matches only a whole expression of the form SUM(DataSet.Field), case-insensitive, and returns
// the part after the last dot. For example, " sum( Orders.Total ) " gives "Total", and
// "SUM(a.b)+1" gives empty.
QString SumFieldOf(const QString& expression) {
  static const QRegularExpression sum(QStringLiteral(R"(^\s*SUM\(\s*([^()]+)\.([^.()]+?)\s*\)\s*$)"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = sum.match(expression);
  return m.hasMatch() ? m.captured(2) : QString();
}

struct TReportEngine::TState {
  TPageSetup Setup;
  QPicture Picture;
  std::unique_ptr<QPainter> Painter;
  TReportPage Page;
  int PageNo = 0;
  // Y is where the next band goes in the current column; MaxY is the lowest point any column
  // reached on the page, where full-width bands resume.
  double Y = 0;
  double MaxY = 0;
  double ColumnTop = 0;
  int Column = 0;
  bool ColumnUsed = false;  // something flowed into the current column
  // Height kept free at the foot of each page for page footers; bottom() subtracts it from the
  // content bottom.
  double FooterReserve = 0;
  // Pre-incremented for each painted band, so every printed band instance gets its own serial,
  // starting at 1.
  int Serial = 0;
  int DetailNo = 0;
  int DetailCount = 0;
  bool Stop = false;
  // Running or precomputed totals for SUM expression items, keyed by the item.
  std::map<const TRepItemModel*, double> Sums;
  TRepBandModel TitleStrip;  // the run-time title band
  // Where the data sets stood before the run; put back however it ends.
  std::vector<std::pair<QPointer<TDataSet>, int>> Positions;
};

TReportEngine::TReportEngine(TReportModel& model, std::shared_ptr<TPageDocument> document)
    : model_(model), document_(std::move(document)), state_(std::make_unique<TState>()) {}

TReportEngine::~TReportEngine() = default;

std::shared_ptr<TPageDocument> RunReport(TReportModel& model) {
  auto document = std::make_shared<TPageDocument>();
  TReportEngine engine(model, document);
  engine.Run();
  return document;
}

// On a throw, the painter is ended before Finish so no page picture keeps an active painter; the
// exception then goes on to the caller.
void TReportEngine::Run() {
  try {
    Lay();
  } catch (...) {
    // The page being made is dropped; the pages made so far stay readable.
    if (state_->Painter) {
      state_->Painter->end();
      state_->Painter.reset();
    }
    Finish();
    throw;
  }
  Finish();
}

void TReportEngine::Finish() {
  TState& st = *state_;
  // Only data sets still alive, active and non-empty are moved back.
  for (auto& [ds, recNo] : st.Positions) {
    try {
      if (ds && ds->Active() && !ds->IsEmpty()) ds->SetRecNo(recNo);
    } catch (const std::exception&) {
      // A data set that cannot move back stays where it is; the others still go back.
    }
  }
  st.Positions.clear();
  document_->Cancelled = st.Stop;
  document_->Percent = 100;
  document_->Finished = true;
}

void TReportEngine::Lay() {
  TState& st = *state_;
  TPageDocument& doc = *document_;
  const TReportSettings& rs = model_.Settings;
  st.Setup = MakePageSetup(rs);
  doc.Title = rs.ReportTitle;
  doc.PageSize = st.Setup.PageSize;
  doc.Landscape = st.Setup.Landscape;
  doc.PaperOrdinal = rs.PaperSize;
  // Now is fixed once per run, so every date and time control shows the same moment; OnNeedData
  // runs before any data set is opened here.
  if (model_.Now == 0) model_.Now = NowDateTime();
  if (model_.OnNeedData) model_.OnNeedData(model_);
  const double scale = st.Setup.DesignScale;
  // A title band one design pixel high with no items of its own; it prints on page 1 only when
  // RuntimeTitleBand is set.
  st.TitleStrip.Settings.BandType = rbTitle;
  st.TitleStrip.Height = 1;
  const std::vector<TRepBandModel>& bands = model_.Bands;

  auto bandsOf = [&](uint8_t type) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(bands.size()); ++i)
      if (bands[i].Type() == type) out.push_back(i);
    return out;
  };
  const std::vector<int> details = bandsOf(rbDetail);
  const std::vector<int> footers = bandsOf(rbPageFooter);

  // A sub-detail band with a header or footer takes the group header band right before
  // it, or the group footer band right after it, in child order; those print around its
  // records instead of once around the report's.
  std::vector<int> headerOf(bands.size(), -1), footerOf(bands.size(), -1);
  std::vector<bool> claimed(bands.size(), false);
  for (size_t i = 0; i < bands.size(); ++i) {
    if (!bands[i].IsSubDetail()) continue;
    if (bands[i].Settings.HasHeader && i > 0 && bands[i - 1].Type() == rbGroupHeader && !claimed[i - 1]) {
      headerOf[i] = int(i - 1);
      claimed[i - 1] = true;
    }
    if (bands[i].Settings.HasFooter && i + 1 < bands.size() && bands[i + 1].Type() == rbGroupFooter &&
        !claimed[i + 1]) {
      footerOf[i] = int(i + 1);
      claimed[i + 1] = true;
    }
  }
  // Group headers and footers not taken by a sub-detail; these print once, before and after all
  // records.
  auto unclaimed = [&](uint8_t type) {
    std::vector<int> out;
    for (int i : bandsOf(type))
      if (!claimed[size_t(i)]) out.push_back(i);
    return out;
  };

  // Data sets: the report's, then the sub-details'. Positions come back afterwards.
  TDataSet* main = details.empty() ? nullptr : model_.DataSet.data();
  // Opens a closed data set; one that stays closed is not recorded, so it is never repositioned.
  auto remember = [&](TDataSet* ds) {
    if (!ds) return;
    if (!ds->Active()) ds->Open();
    if (ds->Active()) st.Positions.emplace_back(ds, ds->RecNo());
  };
  remember(main);
  for (const TRepBandModel& b : bands)
    if (b.IsSubDetail()) remember(b.DataSet.data());

  // Sums over data sets the run does not walk are known from the start.
  std::map<const TDataSet*, std::vector<const TRepItemModel*>> sumsByDataSet;
  for (const TRepBandModel& b : bands) {
    for (const TRepItemModel& item : b.Items) {
      if (item.Settings.Kind != otRepExpr || !item.DataSet) continue;
      const QString field = SumFieldOf(item.Expression);
      if (field.isEmpty()) continue;
      // Every SUM item starts at 0, so it shows a formatted zero even if no record adds to it.
      st.Sums[&item] = 0;
      sumsByDataSet[item.DataSet.data()].push_back(&item);
    }
  }
  // Data sets the run walks (the main one or any sub-detail's) are summed record by record as they
  // are visited. Any other active data set is totalled here over all its rows, skipping nulls.
  for (auto& [ds, items] : sumsByDataSet) {
    bool walked = ds == main;
    for (const TRepBandModel& b : bands) walked = walked || (b.IsSubDetail() && b.DataSet.data() == ds);
    if (walked || !ds->Active()) continue;
    for (const TRepItemModel* item : items) {
      const QString field = SumFieldOf(item->Expression);
      double total = 0;
      for (int row = 0; row < ds->RecordCount(); ++row) {
        const QVariant v = ds->ValueAt(row, field);
        if (!v.isNull()) total += v.toDouble();
      }
      st.Sums[item] = total;
    }
  }
  // Adds the current record's field to each SUM item on this data set; a missing field or a null
  // value adds nothing.
  auto visit = [&](TDataSet* ds) {
    auto it = sumsByDataSet.find(ds);
    if (it == sumsByDataSet.end()) return;
    for (const TRepItemModel* item : it->second)
      if (TField* f = ds->FindField(SumFieldOf(item->Expression)))
        if (!f->IsNull()) st.Sums[item] += f->AsFloat();
  };

  TBandValues values;
  values.Title = rs.ReportTitle;
  values.Now = model_.Now;
  // Expression controls without a sum entry show empty text; sums are formatted through the
  // control's mask.
  values.ExpressionText = [&st](const TRepItemModel& item) {
    auto it = st.Sums.find(&item);
    return it == st.Sums.end() ? QString() : FormatFloatPattern(item.Settings.Mask, it->second);
  };
  // Returns a copy carrying the current page and detail counters, so a band prepared now sees the
  // values of that moment.
  auto currentValues = [&]() {
    values.PageNumber = st.PageNo;
    values.DetailNo = st.DetailNo;
    values.DetailCount = st.DetailCount;
    return values;
  };

  const QRectF content = st.Setup.Content;
  auto columnLeft = [&]() { return content.left() + st.Column * (st.Setup.ColumnWidth + st.Setup.ColumnSpace); };
  auto bottom = [&]() { return content.bottom() - st.FooterReserve; };

  auto paintAt = [&](const TRepBandModel& band, const TPreparedBand& prepared, double x, double y, double width) {
    PaintBand(*st.Painter, band, prepared, QPointF(x, y), width, ++st.Serial, st.Page.texts);
  };

  // Page footers are measured once for the room they keep free at the foot of a page.
  {
    TBandValues v = currentValues();
    for (int i : footers) st.FooterReserve += PrepareBand(bands[i], scale, content.width(), v).Height;
    // Capped at half the content height so tall footers still leave room for the body. The footers
    // are measured with page number 0.
    st.FooterReserve = std::min(st.FooterReserve, content.height() / 2);
  }

  std::function<void()> startPage;
  std::function<void(bool)> endPage;
  std::function<void(int)> printBand;

  auto printColumnHeaders = [&]() {
    for (int i : bandsOf(rbColumnHeader)) printBand(i);
  };

  // Moves to the next column while one is free and pageOnly is false, restarting at the column top
  // with its headers; otherwise it ends the page and starts another unless cancelled.
  auto newColumnOrPage = [&](bool pageOnly) {
    if (!pageOnly && st.Column + 1 < st.Setup.Columns) {
      ++st.Column;
      st.Y = st.ColumnTop;
      st.ColumnUsed = false;
      printColumnHeaders();
      return;
    }
    endPage(false);
    if (!st.Stop) startPage();
  };

  // Follows the chain from index: a non-sub-detail band with HasChild hands on to a following
  // child band, which may hand on again.
  auto printChildren = [&](int index, auto&& print) {
    for (int c = index; c + 1 < static_cast<int>(bands.size()) && bands[c].Settings.HasChild &&
                        !bands[c].IsSubDetail() && bands[c + 1].Type() == rbChild;
         ++c)
      print(c + 1);
  };

  // A band at a fixed place (overlay, header, title, footer): full width, no breaks.
  auto printFixed = [&](int index, double y) {
    const TRepBandModel& band = bands[index];
    const TPreparedBand prepared = PrepareBand(band, scale, content.width(), currentValues());
    paintAt(band, prepared, content.left(), y, content.width());
    return prepared.Height;
  };

  // Order on each page: overlays at the content top (without advancing Y), then page headers with
  // their children (from page 2, or on page 1 with FirstPageHeader), then on page 1 the runtime
  // title and title bands, then column headers.
  startPage = [&]() {
    st.Picture = QPicture();
    st.Painter = std::make_unique<QPainter>(&st.Picture);
    st.Painter->setRenderHint(QPainter::Antialiasing, false);
    st.Page = TReportPage();
    ++st.PageNo;
    st.Y = content.top();
    for (int i : bandsOf(rbOverlay)) printFixed(i, content.top());
    if (st.PageNo > 1 || (rs.Options & FirstPageHeader)) {
      for (int i : bandsOf(rbPageHeader)) {
        st.Y += printFixed(i, st.Y);
        printChildren(i, [&](int c) { st.Y += printFixed(c, st.Y); });
      }
    }
    if (st.PageNo == 1) {
      if (model_.RuntimeTitleBand) {
        const TPreparedBand prepared = PrepareBand(st.TitleStrip, scale, content.width(), currentValues());
        paintAt(st.TitleStrip, prepared, content.left(), st.Y, content.width());
        st.Y += prepared.Height;
      }
      for (int i : bandsOf(rbTitle)) printBand(i);
    }
    st.Column = 0;
    st.ColumnTop = st.Y;
    st.MaxY = st.Y;
    st.ColumnUsed = false;
    printColumnHeaders();
  };

  // Footers stack down from the reserved line; the last page gets them only with LastPageFooter. A
  // cancel request is seen only here, after the page is stored.
  endPage = [&](bool last) {
    if (!last || (rs.Options & LastPageFooter)) {
      double y = content.bottom() - st.FooterReserve;
      for (int i : footers) y += printFixed(i, y);
    }
    // The report's own frame goes around the printable area of every page.
    PaintFrame(*st.Painter, rs.Frame, content);
    st.Painter->end();
    st.Painter.reset();
    // The bounding rect is set to the full page size, so every page replays with the same extent
    // whatever was drawn on it.
    st.Picture.setBoundingRect(QRect(QPoint(0, 0), st.Setup.PageSize.toSize()));
    st.Page.picture = st.Picture;
    doc.Pages.push_back(std::move(st.Page));
    if (OnPage) OnPage(doc);
    if (doc.CancelRequested.load()) st.Stop = true;
  };

  auto widthOf = [&](const TRepBandModel& band) { return Flows(band.Type()) ? st.Setup.ColumnWidth : content.width(); };
  // Index of the first band with that object name; an empty name never matches.
  auto bandNamed = [&](const QString& name) {
    for (int i = 0; i < static_cast<int>(bands.size()); ++i)
      if (!name.isEmpty() && bands[i].ObjectName == name) return i;
    return -1;
  };
  // The room the bands linked to this one (LinkBandName, band after band) take, so they
  // print on the same page as it.
  auto linkedHeight = [&](int index) {
    double height = 0;
    // seen stops a cycle of links, since a band met twice ends the chain.
    std::vector<bool> seen(bands.size(), false);
    seen[size_t(index)] = true;
    for (int next = bandNamed(bands[index].Settings.LinkBandName); next >= 0 && !seen[size_t(next)];
         next = bandNamed(bands[next].Settings.LinkBandName)) {
      seen[size_t(next)] = true;
      height += PrepareBand(bands[next], scale, widthOf(bands[next]), currentValues()).Height;
    }
    return height;
  };

  printBand = [&](int index) {
    if (st.Stop) return;
    const TRepBandModel& band = bands[index];
    const uint8_t type = band.Type();
    const bool flows = Flows(type);
    const double width = widthOf(band);
    if (!flows) {
      // Full-width bands go below everything on the page, in every column.
      st.Y = std::max(st.Y, st.MaxY);
      st.Column = 0;
    }
    // A flowing band counts as at the top only while nothing has flowed into the column and Y is
    // within half a pixel of its top; full-width bands ignore ColumnUsed.
    const bool atTop = flows ? !st.ColumnUsed && st.Y <= st.ColumnTop + 0.5 : st.Y <= st.ColumnTop + 0.5;
    const bool header = type == rbColumnHeader;
    // Forced breaks are skipped at the top of a column or page, so no empty page or column
    // results; column headers never break.
    if (!header && !atTop && band.Settings.ForceNewPage) newColumnOrPage(true);
    else if (!header && !atTop && band.Settings.ForceNewColumn && flows) newColumnOrPage(false);
    if (st.Stop) return;

    TPreparedBand prepared = PrepareBand(band, scale, width, currentValues());
    const bool nowAtTop = !st.ColumnUsed && st.Y <= st.ColumnTop + 0.5;
    // Breaks when the band and its linked bands would pass the footer line, unless already at the
    // top; a band taller than the room then prints anyway instead of breaking again and again.
    if (st.Y + prepared.Height + linkedHeight(index) > bottom() && !nowAtTop && !header) {
      newColumnOrPage(!flows);
      if (st.Stop) return;
      // The page number or column may show in the band.
      prepared = PrepareBand(band, scale, width, currentValues());
    }
    double y = st.Y;
    // AlignToBottom moves the band down so it ends at the footer line, never up.
    if (band.Settings.AlignToBottom) y = std::max(y, bottom() - prepared.Height);
    paintAt(band, prepared, flows ? columnLeft() : content.left(), y, width);
    st.Y = y + prepared.Height;
    st.MaxY = std::max(st.MaxY, st.Y);
    if (!header) st.ColumnUsed = true;
    // After a full-width band, the columns restart below it.
    if (!flows) st.ColumnTop = st.Y;
    printChildren(index, printBand);
  };

  // One record of the data set a band list follows: sub-details printed before, the
  // bands themselves, sub-details printed after.
  auto printRecordGroup = [&](int master, const std::vector<int>& own, int depth, auto&& self) -> void {
    // Beyond the depth limit, or once stopped, the record group prints nothing.
    if (depth > kMaxSubDetailDepth || st.Stop) return;
    auto subs = [&](bool printBefore) {
      for (int i = 0; i < static_cast<int>(bands.size()) && !st.Stop; ++i) {
        const TRepBandModel& b = bands[i];
        // Takes sub-details whose Master is this list's owner (-1 for the report's details) and
        // whose PrintBefore matches the pass.
        if (!b.IsSubDetail() || b.Master != master || b.Settings.PrintBefore != printBefore) continue;
        // Guarded: a preview lets events through between pages, and the form that owns
        // the data set may close meanwhile.
        QPointer<TDataSet> ds = b.DataSet;
        if (!ds || !ds->Active()) continue;
        ds->First();
        const bool any = !ds->Eof();
        // A sub-detail's header and footer print only when it has at least one record.
        if (any && headerOf[size_t(i)] >= 0) printBand(headerOf[size_t(i)]);
        while (!st.Stop && ds && !ds->Eof()) {
          visit(ds);
          // Recurses per record with this sub-detail as master, so its own sub-details print for
          // each of its records.
          self(i, std::vector<int>{i}, depth + 1, self);
          if (st.Stop || !ds) break;
          ds->Next();
        }
        if (any && footerOf[size_t(i)] >= 0) printBand(footerOf[size_t(i)]);
      }
    };
    subs(true);
    for (int i : own) printBand(i);
    subs(false);
  };

  // Whether there is anything to print.
  bool empty = false;
  // DetailCount is the main data set's record count, or 1 when the detail bands have no data set,
  // which makes them print once.
  if (main) {
    empty = !main->Active() || main->IsEmpty();
    st.DetailCount = main->Active() ? main->RecordCount() : 0;
  } else {
    st.DetailCount = details.empty() ? 0 : 1;
  }
  // An empty report produces no page at all unless PrintIfEmpty is set.
  if (!(empty && !rs.PrintIfEmpty)) {
    startPage();
    for (int i : unclaimed(rbGroupHeader)) printBand(i);
    if (main && !empty) {
      QPointer<TDataSet> walked = main;
      main->First();
      while (!st.Stop && walked && !walked->Eof()) {
        ++st.DetailNo;
        visit(walked);
        printRecordGroup(-1, details, 0, printRecordGroup);
        // Progress stays below 100 until Finish; for example, record 3 of 8 gives 37.
        doc.Percent = std::min(99, st.DetailNo * 100 / std::max(1, st.DetailCount));
        if (st.Stop || !walked) break;
        walked->Next();
      }
    } else if (!main && !details.empty()) {
      st.DetailNo = 1;
      printRecordGroup(-1, details, 0, printRecordGroup);
    }
    if (!st.Stop) {
      for (int i : unclaimed(rbGroupFooter)) printBand(i);
      for (int i : bandsOf(rbSummary)) printBand(i);
    }
    // The painter is gone only when a break stopped on cancel before starting a new page; that
    // page was already stored.
    if (st.Painter) endPage(true);
  }
}

}  // namespace ovaro
