#pragma once
// Object records: the common header of every designed object (name, hint, kind, flags,
// bounds, six action lists, popup menu), then its kind payload written by its component,
// then its children.

#include <QString>
#include <cstdint>

#include "component.h"
#include "platform/byte_stream.h"
#include "records.h"

namespace ovaro {

// version, two empty strings, kind, five flag bytes, cursor, bounds, six empty lists,
// popup count, a payload's version, child count
inline constexpr int64_t kMinObjectRecordBytes = 4 + 4 + 4 + 1 + 5 + 2 + 16 + 6 * 4 + 4 + 4 + 4;

inline constexpr const char* kUnknownObjectTypeText = "Unknown object type, maybe file version has problem.";

// Writes the record and its subtree (code 5513). The live bounds and alignment of the
// object's component are copied into the record first. Without a component one is
// created for the kind (no parent, no form) just to write the kind's defaults; a kind
// without a handler writes nothing further and fails with the unknown-type box. For the
// root, payloadEnd receives the absolute stream offset after the root's payload, where
// its child count begins.
bool WriteKvObject(TStream* stream, TKvObject& object, bool isRoot, int64_t* payloadEnd = nullptr);

// Reads a record into object (code 5514): fields, popup menu, then a new component for
// the kind under parent for form (its KvObject set before its payload is read), then the
// children, each a new record read with this component as parent. Any failure, in the
// record or in a child, fails the whole read.
bool ReadKvObject(TStream* stream, TKvObject& object, TKvComponent* parent, bool isRoot, TFormHost* form);

// The common part of a record, up to its kind payload: version, fields, the six action
// lists and the popup menu (an empty one frees the record's menu). False when the
// version is not 0 (after the data version box, where boxes may show) or a list or menu
// item failed (reported); a short stream throws EStreamError for the caller's trap.
// The web pages read their flat object lists through it.
bool ReadKvObjectHeader(TStream& stream, TKvObject& object);

}  // namespace ovaro
