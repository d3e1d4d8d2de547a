#include "support/label_scan.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

QString run_tool(const QString& program, const QStringList& args, int* exit_code) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exit_code) *exit_code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool scan_tools_present() {
    return !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
           !QStandardPaths::findExecutable("zbarimg").isEmpty();
}

QStringList rasterise_pdf(const QString& pdf, int dpi, const QString& folder, const QString& name) {
    QDir dir(folder);
    for (const QString& old : dir.entryList({name + "-*.png"})) QFile::remove(dir.filePath(old));
    run_tool("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, dir.filePath(name)});
    QStringList pages;
    for (const QString& png : dir.entryList({name + "-*.png"}, QDir::Files, QDir::Name))
        pages << dir.filePath(png);
    return pages;
}

QString scan_barcode(const QString& png, int* exit_code) {
    return run_tool("zbarimg", {"--nodbus", "-q", "--raw", png}, exit_code);
}
