#pragma once
// Reads the markup the web runtime renders back into a small tree, so tests check
// attributes, texts and geometry instead of comparing strings. The pages are
// well-formed, so an XML reader parses them; a page that is not fails the parse.

#include <QMap>
#include <QString>
#include <memory>
#include <vector>

namespace ovaro::test {

struct THtmlNode {
  QString Tag;
  QMap<QString, QString> Attrs;
  std::vector<std::unique_ptr<THtmlNode>> Children;
  QString OwnText;  // text directly inside, in order

  QString Attr(const QString& name) const { return Attrs.value(name); }
  bool Has(const QString& name) const { return Attrs.contains(name); }
  // All text below, in document order.
  QString Text() const;
  // The first element (this one included) of the tag, depth first; nullptr when none.
  const THtmlNode* Find(const QString& tag) const;
  std::vector<const THtmlNode*> FindAll(const QString& tag) const;
  // The first element whose attribute has the value.
  const THtmlNode* FindBy(const QString& attr, const QString& value) const;
  // The declarations of the style attribute ("left" -> "8px").
  QMap<QString, QString> Style() const;
};

// The root element of the markup; nullptr, with the reason, when it is not well-formed.
std::unique_ptr<THtmlNode> ParseHtml(const QString& markup, QString* error = nullptr);

}  // namespace ovaro::test
