/*
 * Builds a THtmlNode tree from markup with QXmlStreamReader and answers queries on it by
 * recursion. ParseHtml keeps a stack of open elements: a start tag becomes a child of the top of
 * the stack and is pushed, character data is added to the top's OwnText, and an end tag pops. The
 * queries visit a node before its children, in order, so "first" means first in document order.
 */
#include "web/html_dom.h"

#include <QXmlStreamReader>

namespace ovaro::test {

QString THtmlNode::Text() const {
  // Own text comes before all children's text, so <p>a<b>b</b>c</p> gives "acb": the "c" after the
  // child was added to the parent's OwnText.
  QString out = OwnText;
  for (const auto& c : Children) out += c->Text();
  return out;
}

const THtmlNode* THtmlNode::Find(const QString& tag) const {
  if (Tag == tag) return this;
  for (const auto& c : Children)
    if (const THtmlNode* n = c->Find(tag)) return n;
  return nullptr;
}

std::vector<const THtmlNode*> THtmlNode::FindAll(const QString& tag) const {
  std::vector<const THtmlNode*> out;
  if (Tag == tag) out.push_back(this);
  for (const auto& c : Children) {
    const auto more = c->FindAll(tag);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

const THtmlNode* THtmlNode::FindBy(const QString& attr, const QString& value) const {
  // Attrs.value gives a default QString for a missing key, so without contains a search for an
  // empty value would also match elements lacking the attribute.
  if (Attrs.value(attr) == value && Attrs.contains(attr)) return this;
  for (const auto& c : Children)
    if (const THtmlNode* n = c->FindBy(attr, value)) return n;
  return nullptr;
}

QMap<QString, QString> THtmlNode::Style() const {
  QMap<QString, QString> out;
  for (const QString& part : Attr(QStringLiteral("style")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // Splitting at the first colon keeps later colons in the value, so "background:url(a:b)" gives
    // "background" -> "url(a:b)"; a part with no colon, or starting with one, is dropped.
    const qsizetype colon = part.indexOf(QLatin1Char(':'));
    if (colon > 0) out.insert(part.left(colon).trimmed(), part.mid(colon + 1).trimmed());
  }
  return out;
}

std::unique_ptr<THtmlNode> ParseHtml(const QString& markup, QString* error) {
  QXmlStreamReader xml(markup);
  std::unique_ptr<THtmlNode> root;
  std::vector<THtmlNode*> open;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      auto node = std::make_unique<THtmlNode>();
      node->Tag = xml.name().toString();
      for (const QXmlStreamAttribute& a : xml.attributes()) node->Attrs.insert(a.name().toString(), a.value().toString());
      THtmlNode* raw = node.get();
      if (open.empty()) {
        // A second top-level start element ends the loop, keeping only the first root.
        if (root) break;  // a second root
        root = std::move(node);
      } else {
        open.back()->Children.push_back(std::move(node));
      }
      open.push_back(raw);
    } else if (xml.isEndElement()) {
      // The guard keeps an end tag without an open element from popping an empty stack.
      if (!open.empty()) open.pop_back();
    } else if (xml.isCharacters() && !open.empty()) {
      // Text outside the root element has no open element to own it and is dropped.
      open.back()->OwnText += xml.text().toString();
    }
  }
  if (xml.hasError()) {
    // The reader's line and column are appended so a failing test shows where the markup broke.
    if (error) *error = xml.errorString() + QStringLiteral(" at line %1 column %2").arg(xml.lineNumber()).arg(xml.columnNumber());
    return nullptr;
  }
  return root;
}

}  // namespace ovaro::test
