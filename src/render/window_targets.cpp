/*
 * Builds the real targets of label runs: one printer page bound to the session, and portrait or
 * landscape preview windows held through QPointer, so a window Qt has deleted reads as null.
 * preview() reuses an open window of the kind asked for and otherwise makes a new one with the
 * session and settings path. make_window_targets obtains its maker through platform::service
 * instead of calling LabelTargetsMaker::real() directly.
 */
#include "render/window_targets.h"

#include "platform/messages.h"
#include "platform/services.h"

namespace render {

WindowTargets::WindowTargets(print::PrinterSession& printer, QWidget* message_parent, QString settings_path)
    : printer_(printer),
      printer_page_(printer),
      message_parent_(message_parent),
      settings_path_(std::move(settings_path)) {}

WindowTargets::~WindowTargets() {
    // A QPointer already cleared by Qt gives null here, and deleting null does nothing, so each
    // window is deleted at most once.
    delete portrait_.data();
    delete landscape_.data();
}

PreviewWindowBase* WindowTargets::open_preview(PreviewKind kind) const {
    PreviewWindowBase* w = kind == PreviewKind::Portrait ? static_cast<PreviewWindowBase*>(portrait_.data())
                                                         : static_cast<PreviewWindowBase*>(landscape_.data());
    // A window that has closed waits for its deletion; a run needs a fresh one.
    if (w && w->unloaded()) return nullptr;
    return w;
}

PreviewTarget& WindowTargets::preview(PreviewKind kind) {
    // A loaded window of that kind is returned as it is; an unloaded one counts as absent, and the
    // QPointer is then reassigned to a new window.
    if (PreviewWindowBase* w = open_preview(kind)) return *w;
    if (kind == PreviewKind::Portrait) {
        portrait_ = new Pr_view(printer_, settings_path_);
        return *portrait_;
    }
    landscape_ = new Pr_view_Yoko(printer_, settings_path_);
    return *landscape_;
}

std::unique_ptr<LabelTargets> LabelTargetsMaker::make(print::PrinterSession& printer,
                                                      QWidget* message_parent) {
    return std::make_unique<WindowTargets>(printer, message_parent);
}

LabelTargetsMaker& LabelTargetsMaker::real() {
    static LabelTargetsMaker windows;
    return windows;
}

std::unique_ptr<LabelTargets> make_window_targets(print::PrinterSession& printer, QWidget* message_parent) {
    return platform::service<LabelTargetsMaker>().make(printer, message_parent);
}

void WindowTargets::show_message(const QString& text) { platform::show_ok(message_parent_, text); }

}  // namespace render
