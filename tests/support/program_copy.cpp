#include "support/program_copy.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "support/patience.h"

namespace {

// A folder under the temporary one, open for others to enter and read, with
// a copy of the program in it: the build folder may lie inside a home that
// only its owner can enter. "" and the reason when it cannot be had.
QString reachable_copy(QTemporaryDir& dir, const QString& program, QString& failure) {
    const QString copy = dir.filePath(QFileInfo(program).fileName());
    if (!dir.isValid()) {
        failure =
            QStringLiteral("could not make a folder for nobody's copy of the program: ") + dir.errorString();
        return {};
    }
    QFile source(program);
    if (!source.copy(copy)) {
        failure = QStringLiteral("could not copy %1 to %2: %3").arg(program, copy, source.errorString());
        return {};
    }
    if (::chmod(QFile::encodeName(dir.path()).constData(), 0755) != 0 ||
        ::chmod(QFile::encodeName(copy).constData(), 0755) != 0) {
        failure = QStringLiteral("could not open %1 to other accounts").arg(copy);
        return {};
    }
    return copy;
}

}  // namespace

ProgramCopy::ProgramCopy(const QString& program, const QString& folder, const QString& runtime_dir,
                         Account account) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (runtime_dir.isEmpty()) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
    } else {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_dir);
    }
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(folder);
    QString command = program;
    QStringList arguments;
    if (account == Account::Nobody) {
        reachable_ = std::make_unique<QTemporaryDir>();
        const QString copy = reachable_copy(*reachable_, program, failure_);
        if (copy.isEmpty()) return;
        command = QStringLiteral("setpriv");
        arguments = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                     QStringLiteral("--clear-groups"), QStringLiteral("--"), copy};
    }
    process_.start(command, arguments);
    // The copy answers at once; the bound only keeps a broken one from hanging the test.
    while (!process_.canReadLine() && process_.waitForReadyRead(kPatienceMs)) {
    }
    answer_ = QString::fromUtf8(process_.readLine()).trimmed();
    if (answer_.isEmpty()) {
        const QString said = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
        failure_ =
            QStringLiteral("%1 %2 in %3 gave no answer: %4")
                .arg(command, arguments.join(u' '), folder, said.isEmpty() ? process_.errorString() : said);
    }
}

ProgramCopy::~ProgramCopy() { kill(); }

void ProgramCopy::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(kPatienceMs);
}

RuntimeFolder::RuntimeFolder() : runtime_("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()).toStdString()) {}
