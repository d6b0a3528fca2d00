#pragma once
// The load and save actions' rows for the data-aware kinds: the image's picture, the
// memo's text, the rich text, and the lists' items and values. Loading changes the
// field as the user would: the control's data set goes into edit mode first.

namespace ovaro {

// Adds the rows once; later calls do nothing.
void RegisterDataControlFileRows();

}  // namespace ovaro
