#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The colours a control is drawn in, as the palette the windows give it holds them.
inline QColor text_colour(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
inline QColor back_colour(const QWidget* w) { return w->palette().color(QPalette::Window); }
