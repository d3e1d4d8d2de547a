#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh working folder for one test: the program's data files are named
// relative to the current folder, so the test moves into it and back.
class WorkingFolder {
  public:
    WorkingFolder();
    ~WorkingFolder();
    QString path(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

  private:
    QTemporaryDir dir_;
    QString old_;
};

// The running test's own folder for the pictures and files it keeps for a
// look, so that two runs at once never read each other's: made on first use
// in each test, removed when the test passes, kept and named when it fails.
QString test_output_dir();
