#pragma once
// A hand-made page document of three A4 pages, drawn the way the report engine draws:
// each page one QPicture (frames, a shape, an image and the texts) plus its text items.
// Page p holds a page header "Customer list" (band 1 of the page), detail bands with
// "Customer <n>", the city and an amount, and a page footer "Page <p> of 3". Some values
// carry commas, quotes and line breaks, and one character outside code page 1252.

#include <QString>
#include <QStringList>
#include <memory>

#include "reporting/page_document.h"

namespace ovaro::test {

inline constexpr int kFixtureRowsPerPage = 5;
inline constexpr int kFixturePages = 3;

// The detail values of row n (1-based, over all pages), as printed.
QString FixtureCustomer(int n);
QString FixtureCity(int n);
QString FixtureAmount(int n);

std::shared_ptr<TPageDocument> MakeThreePageDocument();

// Appends one page of the fixture's layout to document (page number pageNumber of total).
void AppendFixturePage(TPageDocument& document, int pageNumber, int total, int rowsPerPage, int& serial);

// A scratch directory under the build tree, emptied for each call.
QString ScratchDir(const QString& name);

// The whole file, or nothing when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

// Runs a program; its standard output (empty when it failed to start or exited non-zero;
// *exitCode gets the code).
QByteArray RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

}  // namespace ovaro::test
