#pragma once

#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

#include "support/labels/recording_targets.h"

// Readable failure output.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << "{\n";
    for (const QString& item : list) *os << "  \"" << item.toStdString() << "\"\n";
    *os << "}";
}

// Reads a recorded label back as the lines of text the writers put down.
struct PrintedText {
    QString target;
    int x = 0;
    int y = 0;
    QString text;
    int size = 0;  // as set on the canvas (twice the points on a preview canvas)
    bool bold = false;
    std::vector<int> xs;  // of every character
};

// One entry per text-writer call (a font change starts one); the printer probe's
// blank is left out.
std::vector<PrintedText> printed_texts(const RecordingTargets& targets, const QString& target = {});
// The same with blanks around each text dropped (x is its first non-blank character's)
// and each text given as "x,y,size[b]:text".
QStringList text_lines(const RecordingTargets& targets, const QString& target = {});
// Every ruled line as "x1,y1-x2,y2".
QStringList ruled_lines(const RecordingTargets& targets, const QString& target = {});
QStringList messages(const RecordingTargets& targets);
QStringList pictures(const RecordingTargets& targets, const QString& target = {});
