#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include "editor/s_touroku.h"
#include "support/widget_colours.h"

// The ruled-line switches as the registration window shows them, in ruled-line
// order: a caption in black is off; red (on) and grey (locked) both print their
// line. A switch of several captions is read from its first.
inline QString shown_switch_flags(const editor::S_Touroku& w) {
    QString flags;
    for (const QLabel* l : {w.Label2, w.Label3, w.Label4, w.Label5, w.Label7, w.Label6, w.Label36, w.Label20,
                            w.Label11, w.Label12, w.Label14})
        flags += text_colour(l) == QColor(Qt::black) ? u'x' : u'o';
    return flags;
}
