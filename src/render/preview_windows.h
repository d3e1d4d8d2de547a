#pragma once

#include <QImage>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "platform/window.h"
#include "render/label_canvas.h"
#include "render/preview_canvas.h"

class QFrame;
class QLabel;

namespace print {
class PrinterSession;
}

namespace render {

// Screen twips of a preview window's views and canvases for the printer's
// resolution: the boxes shrink as the resolution grows.
struct PreviewBoxSizes {
    int view_width, view_height;
    int canvas_width, canvas_height;
    int view_scale_width, view_scale_height;
    int canvas_scale_width, canvas_scale_height;
};
// Pr_view holds the dot ratio in single precision, Pr_view_Yoko in double.
PreviewBoxSizes portrait_preview_sizes(float twips_per_dot_x);
PreviewBoxSizes landscape_preview_sizes(float twips_per_dot_x);

// A visible view (picDraw, picDraw2): shows the page last copied into it.
class PreviewView : public QWidget {
  public:
    explicit PreviewView(QWidget* parent);
    void resize_view(int width_twips, int height_twips, int scale_width, int scale_height);
    void clear_view();
    // The whole canvas painted at 0, 0 in the same number of user units.
    void copy_from(const PreviewCanvas& canvas);
    const QImage& image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QImage image_;
    int scale_width_ = 1;
    int scale_height_ = 1;
};

// What both preview windows share: the printer named in user.dat, the two pages
// and their views, and closing when another window of the program is activated.
class PreviewWindowBase : public platform::Window, public PreviewTarget {
    Q_OBJECT
  public:
    PreviewWindowBase(print::PrinterSession& printer, QString settings_path);

    void show() override;
    LabelCanvas& page(int number) override;
    void clear_view(int number) override;
    void copy_page_to_view(int number) override;
    void set_continuation_notice(bool visible) override;

    QLabel* Label1 = nullptr;
    QFrame* picFrame = nullptr;
    PreviewView* picDraw = nullptr;
    QFrame* picFrame2 = nullptr;
    PreviewView* picDraw2 = nullptr;
    PreviewCanvas tmp_Pic;
    PreviewCanvas tmp_Pic2;
    QPushButton* Command2 = nullptr;
    QLabel* Label2 = nullptr;

    void close_preview();
    // Closed: its canvases are gone with it, and the next run needs a new window.
    bool unloaded() const { return unloaded_; }

  protected:
    void on_unload() override { unloaded_ = true; }
    // Selects the printer of user.dat (or says it is missing) and gives its twips per dot across.
    float select_named_printer();
    void apply_sizes(const PreviewBoxSizes& sizes);
    bool event(QEvent* e) override;

    print::PrinterSession& printer_;
    QString settings_path_;
    bool unloaded_ = false;
};

// Preview of "65×45(タテ)" and "28×38": the label and its continuation side by side.
class Pr_view : public PreviewWindowBase {
    Q_OBJECT
  public:
    explicit Pr_view(print::PrinterSession& printer, QString settings_path = QStringLiteral("user.dat"));
    void set_page_toggle_enabled(bool) override {}

  protected:
    void on_load() override;  // prepare_portrait_preview
};

// Preview of "65×45(ヨコ)": one page at a time.
class Pr_view_Yoko : public PreviewWindowBase {
    Q_OBJECT
  public:
    explicit Pr_view_Yoko(print::PrinterSession& printer, QString settings_path = QStringLiteral("user.dat"));
    void set_page_toggle_enabled(bool enabled) override;
    void toggle_preview_page();

    QPushButton* Command1 = nullptr;

  protected:
    void on_load() override;  // prepare_landscape_preview
};

}  // namespace render
