/*
 * Keeps the state of the ruled line switches at positions 1 to kCount, plus button_lines_, the
 * state of the button that switches them all. Positions 10 and 11 become Unavailable on the small
 * label and ignore the format when clicked. on() reports every state other than Off as on,
 * Unavailable included.
 */
#include "editor/ruled_lines.h"

namespace editor {
namespace {

bool lockable(int position) { return position == 10 || position == 11; }

}  // namespace

void RuledLineSwitches::turn_on(int position) {
    // Positions are 1-based; position 1 is states_[0].
    states_[position - 1] = SwitchState::On;
    button_lines_ = true;
}

// The all-lines button goes off only when every switch is Off; an Unavailable one keeps it on.
void RuledLineSwitches::refresh_button() {
    for (SwitchState s : states_)
        if (s != SwitchState::Off) return;
    button_lines_ = false;
}

void RuledLineSwitches::toggle(int position, render::LabelFormat format) {
    SwitchState& s = states_[position - 1];
    if (lockable(position)) {
        // These two do not look at the format; locked they ignore clicks.
        if (s == SwitchState::Off) {
            turn_on(position);
        } else if (s == SwitchState::On) {
            s = SwitchState::Off;
            refresh_button();
        }
        return;
    }
    // The small label has no ruled lines: a click there can only switch off.
    if (format == render::LabelFormat::Small28x38 || s != SwitchState::Off) {
        s = SwitchState::Off;
        refresh_button();
    } else {
        turn_on(position);
    }
}

void RuledLineSwitches::toggle_all() {
    const SwitchState to = button_lines_ ? SwitchState::Off : SwitchState::On;
    // Overwrites Unavailable switches too.
    states_.fill(to);
    button_lines_ = !button_lines_;
}

void RuledLineSwitches::switch_format(render::LabelFormat format) {
    if (format == render::LabelFormat::Small28x38) {
        for (int p = 1; p <= kCount; ++p)
            states_[p - 1] = lockable(p) ? SwitchState::Unavailable : SwitchState::Off;
        return;
    }
    // Leaving the small label frees 10 and 11 as Off; other switches keep their state.
    for (int p : {10, 11})
        if (states_[p - 1] == SwitchState::Unavailable) states_[p - 1] = SwitchState::Off;
}

void RuledLineSwitches::load(const QString& flags) {
    button_lines_ = false;
    for (int p = 1; p <= kCount; ++p) {
        // A switch is on only where flags holds 'o'; "xo" turns on position 2, and positions past
        // the end of flags are Off.
        if (p <= flags.size() && flags[p - 1] == u'o')
            turn_on(p);
        else
            states_[p - 1] = SwitchState::Off;
    }
}

std::array<bool, RuledLineSwitches::kCount> RuledLineSwitches::on() const {
    std::array<bool, kCount> out{};
    for (int i = 0; i < kCount; ++i) out[i] = states_[i] != SwitchState::Off;
    return out;
}

}  // namespace editor
