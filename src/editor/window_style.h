#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <optional>

#include "platform/window.h"

namespace editor {

// Colours as the windows set them, &HBBGGRR.
inline constexpr uint32_t kPaleGreen = 0xC0FFC0;
inline constexpr uint32_t kPaleYellow = 0xC0FFFF;
inline constexpr uint32_t kPaleCyan = 0xFFFFC0;
inline constexpr uint32_t kPink = 0xFFC0FF;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kGrey = 0xE0E0E0;
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kBlue = 0xFF0000;
inline constexpr uint32_t kRed = 0x0000FF;

QColor bgr_colour(uint32_t bbggrr);
QFont gothic(double points, bool bold = false);
void set_window_colour(QWidget* w, uint32_t bbggrr);
void set_text_colour(QWidget* w, uint32_t bbggrr);
// A label without a background colour of its own is transparent.
QLabel* make_label(QWidget* parent, const QString& text, double points, bool bold = false,
                   std::optional<uint32_t> back = std::nullopt);
QPushButton* make_button(QWidget* parent, const QString& text, double points, bool bold,
                         std::optional<uint32_t> back = std::nullopt);
void with_border(QLabel* label);
// Enter on a focused button presses it, as on Windows.
void press_on_enter(platform::Window* window, QPushButton* button);

}  // namespace editor
