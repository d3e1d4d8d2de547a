#include "support/program_copy.h"

#include <QFile>
#include <QProcessEnvironment>

ProgramCopy::ProgramCopy(const QString& program, const QString& folder, const QString& runtime_dir,
                         const std::function<void()>& as_account) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (runtime_dir.isEmpty()) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
    } else {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_dir);
    }
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(folder);
    if (as_account) process_.setChildProcessModifier(as_account);
    process_.start(program, {});
    // The copy answers at once; the bound only keeps a broken one from hanging the test.
    while (!process_.canReadLine() && process_.waitForReadyRead(20000)) {
    }
    answer_ = QString::fromUtf8(process_.readLine()).trimmed();
}

ProgramCopy::~ProgramCopy() { kill(); }

void ProgramCopy::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(20000);
}

RuntimeFolder::RuntimeFolder()
    : old_(qgetenv("XDG_RUNTIME_DIR")), had_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
}

RuntimeFolder::~RuntimeFolder() {
    if (had_)
        qputenv("XDG_RUNTIME_DIR", old_);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}
