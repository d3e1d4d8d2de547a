#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "render/label_canvas.h"
#include "render/preview_windows.h"
#include "render/printer_canvas.h"

namespace print {
class PrinterSession;
}

namespace render {

// The real targets of a window's label runs: the page of its printer session
// and the preview windows, made afresh once the previous one has closed.
class WindowTargets : public LabelTargets {
  public:
    explicit WindowTargets(print::PrinterSession& printer, QWidget* message_parent = nullptr,
                           QString settings_path = QStringLiteral("user.dat"));
    ~WindowTargets() override;

    LabelCanvas& printer_page() override { return printer_page_; }
    PreviewTarget& preview(PreviewKind kind) override;
    void show_message(const QString& text) override;

    // The open preview window of that kind, if any.
    PreviewWindowBase* open_preview(PreviewKind kind) const;

  private:
    print::PrinterSession& printer_;
    PrinterCanvas printer_page_;
    QPointer<QWidget> message_parent_;
    QString settings_path_;
    QPointer<Pr_view> portrait_;
    QPointer<Pr_view_Yoko> landscape_;
};

// Where every window that previews or prints gets its targets.
class LabelTargetsMaker {
  public:
    virtual ~LabelTargetsMaker() = default;
    virtual std::unique_ptr<LabelTargets> make(print::PrinterSession& printer, QWidget* message_parent);
    // The preview windows and the printer's page (a test sees what a run drew
    // instead: platform/services.h).
    static LabelTargetsMaker& real();
};
std::unique_ptr<LabelTargets> make_window_targets(print::PrinterSession& printer, QWidget* message_parent);

}  // namespace render
