#include "progress.h"

#include <QCoreApplication>
#include <QThread>

namespace ovaro {

namespace {

std::mutex g_factoryMutex;
TProgressFactory g_factory;
// Touched on the GUI thread only (see ProgressAllowed).
std::unique_ptr<TProgressView> g_current;

// Widgets exist only in a widget application and only on its thread; everywhere else
// the operations quietly do nothing.
bool ProgressAllowed() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && app->inherits("QApplication") && QThread::currentThread() == app->thread();
}

}  // namespace

TProgressFactory SetProgressFactory(TProgressFactory factory) {
  std::lock_guard lock(g_factoryMutex);
  TProgressFactory previous = std::move(g_factory);
  g_factory = std::move(factory);
  return previous;
}

void OpenProgress(const QString& cap, int maxPosition) {
  if (!ProgressAllowed()) return;
  // At most one window: a second open replaces the first rather than leaking it.
  g_current.reset();
  TProgressFactory factory;
  {
    std::lock_guard lock(g_factoryMutex);
    factory = g_factory;
  }
  if (!factory) return;
  g_current = factory();
  if (g_current) g_current->ShowProgress(cap, maxPosition);
}

void SetProgress(int position) {
  if (!ProgressAllowed() || !g_current) return;
  g_current->DoProgressPosition(position);
}

void CloseProgress() {
  if (!ProgressAllowed()) return;
  g_current.reset();
}

bool ProgressIsOpen() { return ProgressAllowed() && g_current != nullptr; }

TProgressView* CurrentProgress() { return ProgressAllowed() ? g_current.get() : nullptr; }

// The recorder's window: notes each call and forwards it to the wrapped window.
class TProgressRecorder::View : public TProgressView {
 public:
  View(std::shared_ptr<TProgressRecorder*> owner, std::unique_ptr<TProgressView> inner)
      : owner_(std::move(owner)), inner_(std::move(inner)) {}
  ~View() override {
    inner_.reset();
    if (*owner_) (*owner_)->Add({TProgressEvent::Close, QString(), 0});
  }
  void ShowProgress(const QString& cap, int maxPosition) override {
    if (*owner_) (*owner_)->Add({TProgressEvent::Open, cap, maxPosition});
    if (inner_) inner_->ShowProgress(cap, maxPosition);
  }
  void DoProgressPosition(int position) override {
    if (*owner_) (*owner_)->Add({TProgressEvent::Step, QString(), position});
    if (inner_) inner_->DoProgressPosition(position);
  }

 private:
  std::shared_ptr<TProgressRecorder*> owner_;
  std::unique_ptr<TProgressView> inner_;
};

TProgressRecorder::TProgressRecorder() : self_(std::make_shared<TProgressRecorder*>(this)) {
  // The wrapped factory is read through our own copy, so restoring it later is exact.
  previous_ = SetProgressFactory(nullptr);
  SetProgressFactory([owner = self_, inner = previous_]() -> std::unique_ptr<TProgressView> {
    return std::make_unique<View>(owner, inner ? inner() : nullptr);
  });
}

TProgressRecorder::~TProgressRecorder() {
  *self_ = nullptr;
  SetProgressFactory(std::move(previous_));
}

void TProgressRecorder::Add(TProgressEvent event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

std::vector<TProgressEvent> TProgressRecorder::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void TProgressRecorder::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace ovaro
