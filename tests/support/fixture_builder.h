#pragma once
// Builds projects, forms, object trees, menus and action lists in memory and writes
// them with the project's own writers, so tests, fuzz seeds and benchmarks never depend
// on checked-in blobs. Objects get test components (support/test_kinds.h): register the
// test kinds before building or reading anything with objects.

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <memory>

#include "model/db_connection.h"
#include "model/form_stream.h"
#include "model/project_body.h"
#include "model/records.h"
#include "support/test_kinds.h"

namespace ovaro::test {

// --- bytes and reports ---
QByteArray Bytes(std::initializer_list<int> values);
// How the text of a trapped failure's box ends: "(Error Code: <error>/<code>)."
QString ErrorCodeEnding(int error, int code);

// --- actions ---
std::unique_ptr<TKvAction> MakeAction(TCommandType command, const QString& p1 = {}, const QString& p2 = {},
                                      const QString& p3 = {}, const QString& p4 = {}, bool optionBool = false,
                                      int32_t optionInt = 0);
// width actions per level; the first action of each level carries the next level in
// Actions1 and a single message action in Actions2, depth levels in all (depth 1 = a
// flat list). Parameters name their place ("<tag>.<level>.<index>").
TKvActions MakeNestedActions(int depth, int width = 2, const QString& tag = QStringLiteral("a"));
// Every action of the tree, nested ones included.
int CountActions(const TKvActions& list);
// Levels of nesting: 0 for an empty list, 1 for a flat one.
int ActionDepth(const TKvActions& list);
bool SameActions(const TKvActions& a, const TKvActions& b);

// --- pictures ---
// A small Windows bitmap ("TBitmap") of one colour.
TKvPicture MakeBitmapPicture(int width = 4, int height = 3, QRgb color = 0xFF3366CC);

// --- menus and status panels ---
// An item whose hint packs name and actions.
std::unique_ptr<TKvMenuItem> MakeMenuItem(const QString& caption, const QString& name, const TKvActions& actions,
                                          uint16_t shortCut = 0);
// "File" (Open Ctrl+O with a bitmap, Recent with two sub-items, a separator, Exit
// Alt+X) and "View" (a radio group of three, the second checked), each item's actions
// nested actionDepth deep.
void FillSampleMenu(TKvMenu& menu, int actionDepth = 2);
bool SameMenuItems(const std::vector<std::unique_ptr<TKvMenuItem>>& a,
                   const std::vector<std::unique_ptr<TKvMenuItem>>& b);

// --- objects ---
std::unique_ptr<TKvObject> MakeObject(TObjectType type, const QString& name, int32_t left = 8, int32_t top = 8,
                                      int32_t width = 100, int32_t height = 24);
// Creates the object's component through the kind registry (a test kind) and sets its
// payload; returns it, or nullptr when the kind is not a registered test kind.
TTestComponent* AttachTestComponent(TKvObject& object, const QString& text, int32_t number);
// An unnamed root panel holding childCount children: a button with a two-item popup
// menu, a group box with an edit and a label inside, then alternating edits and labels.
// Every object carries click actions nested actionDepth deep and a test component.
std::unique_ptr<TKvObject> MakeSampleRoot(int childCount = 3, int actionDepth = 2);
// A chain of depth panels, each the only child of the one before.
std::unique_ptr<TKvObject> MakeNestedPanels(int depth);
// Record fields, lists, popup menus, test payloads and children, recursively.
bool SameObjectTrees(const TKvObject& a, const TKvObject& b);

// --- forms ---
// Non-default values everywhere, a sample menu, two status panels, OnShow/OnClose lists.
void FillSampleSettings(TFormSettings& settings, const QString& caption, int actionDepth = 2);
bool SameSettings(const TFormSettings& a, const TFormSettings& b);
// A form record holding the written form stream in memory, as the designer stores it:
// name tree, web caption and colour, recorded offsets.
std::unique_ptr<TFormData> MakeFormData(const QString& name, const TFormSettings& settings, TKvObject& root);
QByteArray FormStreamBytes(const TFormSettings& settings, TKvObject& root, TFormStreamOffsets* offsets = nullptr);

// --- whole projects ---
struct TFixtureOptions {
  int forms = 3;
  int objectsPerForm = 3;  // children of each root
  int actionDepth = 2;
  int connections = 0;
  bool icon = true;
  TApplicationType type = atNormal;
};
// Resets the project record and the current connection list, then fills them: non-default
// settings, start and exit actions, an icon, connections "Conn1".., and forms "Form1"..
// each with its stream in memory.
void BuildFixtureProject(const TFixtureOptions& options = {});
// The body of the current project written to memory. With commit the form records are
// pointed at their places in the returned bytes.
QByteArray WriteFixtureBody(TStream* source = nullptr, bool commit = true);

}  // namespace ovaro::test
