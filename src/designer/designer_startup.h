#pragma once
// Plugs the designer into start-up: the program's main() registers it before it runs, so
// start-up (below the designer) opens the designer's main window without knowing it.

namespace ovaro {

// Sets the start-up hook that creates and shows the designer's main window.
void RegisterDesigner();

}  // namespace ovaro
