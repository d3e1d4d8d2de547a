#pragma once

#include <QString>
#include <array>

#include "render/label_job.h"

namespace editor {

// A ruled-line switch is the caption label of its block; its state is the label's colour.
enum class SwitchState { Off, On, Unavailable };

// The eleven switches in ruled-line order and the all-lines button Command5.
// Positions are 1 to 11; 10 and 11 (spare field 3, remarks) are the two the
// small label locks.
class RuledLineSwitches {
  public:
    static constexpr int kCount = render::ruled_line_flags::kCount;

    SwitchState state(int position) const { return states_[position - 1]; }
    // Command5 reads "罫線あり" (else "罫線なし").
    bool button_shows_lines() const { return button_lines_; }

    // A click on the switch label of a position.
    void toggle(int position, render::LabelFormat format);
    // A click on Command5, whatever the format.
    void toggle_all();
    // Every selection of a label format.
    void switch_format(render::LabelFormat format);
    // A product's stored flags: "o" on, anything else off; the button follows.
    void load(const QString& flags);
    // A switch that is not off counts as on, so an unavailable one reads "o".
    std::array<bool, kCount> on() const;
    QString flags() const { return render::ruled_line_flags::from_switches(on()); }

  private:
    void turn_on(int position);
    // Command5 goes back to "罫線なし" once every switch is off.
    void refresh_button();

    std::array<SwitchState, kCount> states_{};
    bool button_lines_ = false;
};

}  // namespace editor
