#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// Another copy of the program as far as its start-up locks go, in a process of
// its own: the kernel's locks belong to a process or an open file, so a second
// copy inside the test's own process could pass where a real one would not.
// It takes the locks in `folder` with the runtime folder given ("" for none,
// and no home either), says whether it got them, and holds them until it is
// killed. `as_account` runs in the new process before the program starts.
class ProgramCopy {
  public:
    ProgramCopy(const QString& program, const QString& folder, const QString& runtime_dir,
                const std::function<void()>& as_account = {});
    ~ProgramCopy();
    // "acquired", "refused", or "" when it did not start or say.
    QString answer() const { return answer_; }
    // SIGKILL, as a crash would end it, and waits until it is gone.
    void kill();

  private:
    QProcess process_;
    QString answer_;
};

// Points XDG_RUNTIME_DIR at a fresh private folder, as another session of the
// same user would, and restores it afterwards.
class RuntimeFolder {
  public:
    RuntimeFolder();
    ~RuntimeFolder();
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool had_ = false;
};
