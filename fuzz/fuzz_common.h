#pragma once
// What every fuzz target shares: a silent process set up once (fuzz_common.cpp also
// holds the LLVMFuzzerInitialize of every target), and the forms of the project just read
// loaded from the same bytes.

#include <QByteArray>

namespace ovaro::fuzz {

// A GUI application on the offscreen platform (pictures decode), the silent UI, the
// test component kinds, designer mode (name trees are read too).
void InitOnce(int* argc, char*** argv);
// Loads every form the project record points at from bytes, through the form loader's
// own bounded read, into a widget-free test form.
void LoadEveryForm(const QByteArray& bytes);

}  // namespace ovaro::fuzz
