#pragma once
// The progress of long writes (saving a project file, building an executable): three
// process-wide operations that open, step and close the one current progress window.
//
// The model never links Qt Widgets, so the window itself is installed from above
// (InstallProgressWindow in the model widget library). The operations do nothing when no
// window is installed, when the process has no widget application, or when they are
// called off the GUI thread: a web session saving nothing visible must not touch widgets.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ovaro {

void OpenProgress(const QString& cap, int maxPosition);
void SetProgress(int position);
void CloseProgress();

// One progress window as the operations see it.
class TProgressView {
 public:
  virtual ~TProgressView() = default;
  // Caption, range 0..maxPosition at position 0; shown non-modally and painted at once.
  virtual void ShowProgress(const QString& cap, int maxPosition) = 0;
  // Moves the bar and paints at once (the event loop does not run during a write).
  virtual void DoProgressPosition(int position) = 0;
};

// Creates the window OpenProgress shows. An empty factory turns progress off.
using TProgressFactory = std::function<std::unique_ptr<TProgressView>()>;
// Installs the factory and returns the previous one (tests restore it).
TProgressFactory SetProgressFactory(TProgressFactory factory);

// True when a progress window is current.
bool ProgressIsOpen();
// The current window, nullptr when none is open (tests look at it).
TProgressView* CurrentProgress();

// Records every open, step and close that took effect while it lives, and still shows
// the window of the factory it replaced. For tests and diagnostics.
struct TProgressEvent {
  enum Kind : uint8_t { Open, Step, Close };
  Kind kind = Open;
  QString caption;  // Open only
  int value = 0;    // Open: the maximum; Step: the position
};

class TProgressRecorder {
 public:
  TProgressRecorder();
  ~TProgressRecorder();
  TProgressRecorder(const TProgressRecorder&) = delete;
  TProgressRecorder& operator=(const TProgressRecorder&) = delete;

  std::vector<TProgressEvent> Events() const;
  void Clear();

 private:
  class View;
  void Add(TProgressEvent event);
  mutable std::mutex mutex_;
  std::vector<TProgressEvent> events_;
  TProgressFactory previous_;
  std::shared_ptr<TProgressRecorder*> self_;  // cleared on destruction; views outliving us stop recording
};

}  // namespace ovaro
