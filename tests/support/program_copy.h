#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "support/scoped_env.h"

// Who a ProgramCopy runs as: the test's own account, or `nobody` (only root
// can start that one), as a second account of the same machine.
enum class Account { Own, Nobody };

// Another copy of the program as far as its start-up locks go, in a process of
// its own: the kernel's locks belong to a process or an open file, so a second
// copy inside the test's own process could pass where a real one would not.
// It takes the locks in `folder` with the runtime folder given ("" for none,
// and no home either), says what it met, and holds its locks until it is
// killed. As `nobody` it runs from a copy of `program` in a folder made for it
// that any account can reach, wherever the checkout lies.
class ProgramCopy {
  public:
    ProgramCopy(const QString& program, const QString& folder, const QString& runtime_dir,
                Account account = Account::Own);
    ~ProgramCopy();
    // "held", "in use", "cannot lock", or "" when it did not start or say.
    std::string answer() const { return answer_.toStdString(); }
    // What could not be done when there is no answer, in the words of the
    // step that failed; "" when the copy answered.
    std::string failure() const { return failure_.toStdString(); }
    // SIGKILL, as a crash would end it, and waits until it is gone.
    void kill();

  private:
    std::unique_ptr<QTemporaryDir> reachable_;
    QProcess process_;
    QString answer_, failure_;
};

// Points XDG_RUNTIME_DIR at a fresh private folder, as another session of the
// same user would, and restores it afterwards.
class RuntimeFolder {
  public:
    RuntimeFolder();
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;  // made before the variable points at it
    ScopedEnv runtime_;
};
