#pragma once
// A device in front of the temporary file a save or build writes into (installed with
// SetSaveDeviceHook), for tests of writes that fail part-way.

#include <QIODevice>
#include <cerrno>
#include <cstdint>

namespace ovaro::test {

// Wraps the temporary file of a save and refuses every byte past a budget, like a disk
// that fills up. Counts what went through.
class FailingDevice : public QIODevice {
 public:
  // A negative budget never fails.
  FailingDevice(QIODevice* inner, int64_t budget) : inner_(inner), budget_(budget) {
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return inner_->size(); }
  bool seek(qint64 pos) override { return inner_->seek(pos) && QIODevice::seek(pos); }
  int64_t written = 0;

 protected:
  qint64 readData(char* data, qint64 maxSize) override { return inner_->read(data, maxSize); }
  qint64 writeData(const char* data, qint64 len) override {
    if (budget_ >= 0 && written + len > budget_) {
      const qint64 allowed = budget_ - written;
      if (allowed > 0) written += inner_->write(data, allowed);
      errno = ENOSPC;
      return -1;
    }
    const qint64 put = inner_->write(data, len);
    if (put > 0) written += put;
    return put;
  }

 private:
  QIODevice* inner_;
  int64_t budget_;
};

}  // namespace ovaro::test
