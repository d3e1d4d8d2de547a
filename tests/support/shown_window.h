#pragma once

#include <QApplication>
#include <QWidget>

// The window of type W the user sees on the screen, as opposed to one that
// has closed and waits for its deletion; nothing while none is shown.
template <class W>
W* shown_window() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (W* w = qobject_cast<W*>(top); w && w->isVisible()) return w;
    return nullptr;
}
