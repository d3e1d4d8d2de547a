/*
 * Builds the two preview windows. The size functions shrink the boxes as the printer's resolution
 * rises. PreviewView keeps a visible image that copy_from scales a PreviewCanvas into.
 * PreviewWindowBase creates the frames, views, two canvases and buttons; show and page run
 * ensure_loaded first, so on_load has picked the printer and sized every box before anything is
 * drawn or shown. The window closes itself once another of the program's windows becomes active.
 */
#include "render/preview_windows.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/twips.h"
#include "print/printer.h"
#include "settings/user_settings.h"

namespace render {

namespace {

const QString kCaption = QStringLiteral("印刷出力の確認");
const QString kShowPage2 = QStringLiteral("２枚目を見る");
const QString kShowPage1 = QStringLiteral("１枚目を見る");

}  // namespace

PreviewBoxSizes portrait_preview_sizes(float twips_per_dot_x) {
    // Single precision throughout, so 203 dpi gives exactly the base sizes.
    const float r = printer_dot_ratio(twips_per_dot_x);
    const auto shrink = [r](float by) {
        // shrink is floor((r - 1) * 2 * by). With r = 1.5, shrink(100) is 100 and shrink(172) is
        // 172, giving a 5500 x 7200 view; an r below 1 gives a negative shrink, so the boxes grow.
        return static_cast<int>(platform::int_floor((r - 1.0f) * 2.0f * by));
    };
    PreviewBoxSizes s{};
    s.view_width = 5600 - shrink(100.0f);
    s.view_height = 7372 - shrink(172.0f);
    s.canvas_width = 5350 - shrink(100.0f);
    s.canvas_height = 7372 - shrink(172.0f);
    s.view_scale_width = 2550;
    s.view_scale_height = 3600;
    s.canvas_scale_width = 2450;
    s.canvas_scale_height = 3600;
    return s;
}

PreviewBoxSizes landscape_preview_sizes(float twips_per_dot_x) {
    // A zero or negative twips per dot falls back to kTwipsPerInch over kFallbackDpi before the
    // ratio to the 203 dpi dot is taken.
    const double r = platform::kTwipsPerDotAt203 /
                     static_cast<double>(twips_per_dot_x > 0
                                             ? twips_per_dot_x
                                             : float(platform::kTwipsPerInch) / float(print::kFallbackDpi));
    const auto shrink = [r](double by) { return static_cast<int>(platform::int_floor((r - 1) * 2 * by)); };
    PreviewBoxSizes s{};
    s.view_width = 7372 - shrink(172);
    s.view_height = 5000 - shrink(100);
    s.canvas_width = 7372 - shrink(172);
    // The landscape canvas is 100 twips taller than its view; view and canvas share one scale.
    s.canvas_height = 5100 - shrink(100);
    s.view_scale_width = 3600;
    s.view_scale_height = 2550;
    s.canvas_scale_width = 3600;
    s.canvas_scale_height = 2550;
    return s;
}

// These are placeholder sizes until apply_sizes runs in on_load.
PreviewView::PreviewView(QWidget* parent) : QWidget(parent) { resize_view(15, 15, 1, 1); }

void PreviewView::resize_view(int width_twips, int height_twips, int scale_width, int scale_height) {
    setFixedSize(std::max(platform::px(width_twips), 1), std::max(platform::px(height_twips), 1));
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Qt::white);
    scale_width_ = std::max(scale_width, 1);
    scale_height_ = std::max(scale_height, 1);
    update();
}

void PreviewView::clear_view() {
    image_.fill(Qt::white);
    update();
}

void PreviewView::copy_from(const PreviewCanvas& canvas) {
    clear_view();
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Canvas units are converted into view pixels through the view's own scale. With a portrait
    // canvas scale of 2450, a view scale of 2550 and a 350-pixel view, w is about 336 pixels and
    // the strip to its right stays white.
    const double w = canvas.scale_width() * static_cast<double>(image_.width()) / scale_width_;
    const double h = canvas.scale_height() * static_cast<double>(image_.height()) / scale_height_;
    p.drawImage(QRectF(0, 0, w, h), canvas.image());
    update();
}

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

PreviewWindowBase::PreviewWindowBase(print::PrinterSession& printer, QString settings_path)
    : printer_(printer), settings_path_(std::move(settings_path)) {
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    Label1 = platform::make_label(this, QStringLiteral("印刷プレビュー"),
                                  platform::window_font(platform::kPGothic, 12, true, true));
    picFrame = new QFrame(this);
    picFrame->setFrameShape(QFrame::Box);
    picDraw = new PreviewView(picFrame);
    picFrame2 = new QFrame(this);
    picFrame2->setFrameShape(QFrame::Box);
    picDraw2 = new PreviewView(picFrame2);
    Command2 = platform::make_button(this, QStringLiteral("閉じる"),
                                     platform::window_font(platform::kPGothic, 12, true));
    Label2 = platform::make_label(this, QStringLiteral("※原材料名拡張表示あり"), platform::gothic(14.25));
    platform::set_text_colour(Label2, QColor(0, 0, 255));
    Label2->hide();
    connect(Command2, &QPushButton::clicked, this, &PreviewWindowBase::close_preview);
}

void PreviewWindowBase::show() {
    // Loading first makes sure the printer and box sizes are in place before the window appears.
    ensure_loaded();
    QWidget::show();
    raise();
    activateWindow();
}

LabelCanvas& PreviewWindowBase::page(int number) {
    ensure_loaded();
    // Any number other than 2 gives the first page.
    return number == 2 ? tmp_Pic2 : tmp_Pic;
}

void PreviewWindowBase::clear_view(int number) { (number == 2 ? picDraw2 : picDraw)->clear_view(); }

void PreviewWindowBase::copy_page_to_view(int number) {
    if (number == 2)
        picDraw2->copy_from(tmp_Pic2);
    else
        picDraw->copy_from(tmp_Pic);
}

void PreviewWindowBase::set_continuation_notice(bool visible) { Label2->setVisible(visible); }

void PreviewWindowBase::close_preview() { close(); }

float PreviewWindowBase::select_named_printer() {
    const QString name = settings::read_settings(settings_path_).values.printer_name;
    bool found = false;
    // The loop does not stop at a match, so every installed device equal to the stored name is
    // selected in turn.
    for (const QString& device : printer_.installed_printers()) {
        if (device == name) {
            printer_.select_printer(device);
            found = true;
        }
    }
    if (!found) platform::show_ok(this, QStringLiteral("指定のプリンターが見つかりません"));
    // The dot size is read from whichever printer is current, whether or not the named one was
    // found.
    return twips_per_dot_x(printer_);
}

void PreviewWindowBase::apply_sizes(const PreviewBoxSizes& s) {
    picDraw->resize_view(s.view_width, s.view_height, s.view_scale_width, s.view_scale_height);
    picDraw2->resize_view(s.view_width, s.view_height, s.view_scale_width, s.view_scale_height);
    // Views and canvases take their sizes from the same struct, so copy_from's scaling stays
    // consistent between them.
    tmp_Pic.resize(s.canvas_width, s.canvas_height, s.canvas_scale_width, s.canvas_scale_height);
    tmp_Pic2.resize(s.canvas_width, s.canvas_height, s.canvas_scale_width, s.canvas_scale_height);
}

bool PreviewWindowBase::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // Only another window of the program closes the preview: a message box
        // shown during a run, or another application, leaves it open.
        QTimer::singleShot(0, this, [this] {
            QWidget* now = QApplication::activeWindow();
            // Only a platform::Window other than this one closes the preview, and is_open keeps an
            // already-closed window from closing twice.
            if (now && now != this && qobject_cast<platform::Window*>(now) && is_open()) close_preview();
        });
    }
    return Window::event(e);
}

Pr_view::Pr_view(print::PrinterSession& printer, QString settings_path)
    : PreviewWindowBase(printer, std::move(settings_path)) {
    setObjectName(QStringLiteral("Pr_view"));
    set_client_twips(12585, 8985);
    place(Label1, 180, 60, 1845, 285);
    place(picFrame, 180, 390, 6075, 7935);
    place(picFrame2, 6330, 390, 6075, 7935);
    place(Command2, 11160, 8370, 1245, 435);
    place(Label2, 6360, 8370, 3525, 345);
}

void Pr_view::on_load() { apply_sizes(portrait_preview_sizes(select_named_printer())); }

Pr_view_Yoko::Pr_view_Yoko(print::PrinterSession& printer, QString settings_path)
    : PreviewWindowBase(printer, std::move(settings_path)) {
    setObjectName(QStringLiteral("Pr_view_Yoko"));
    set_client_twips(8835, 6765);
    place(Label1, 180, 60, 1845, 285);
    place(picFrame, 240, 390, 8295, 5535);
    // Both frames share one rectangle here; only one of them is visible at a time.
    place(picFrame2, 240, 390, 8295, 5535);
    picFrame2->hide();
    Command1 = platform::make_button(this, kShowPage2, platform::window_font(platform::kPGothic, 12, true));
    place(Command1, 5100, 6060, 1665, 435);
    place(Command2, 6840, 6060, 1695, 435);
    place(Label2, 1470, 6120, 3525, 345);
    connect(Command1, &QPushButton::clicked, this, &Pr_view_Yoko::toggle_preview_page);
}

void Pr_view_Yoko::on_load() {
    const float tx = select_named_printer();
    // The dot size is read before any switch to landscape, and the boxes are sized from that
    // value.
    if (model_2130_landscape(printer_.device_name())) printer_.set_landscape();
    apply_sizes(landscape_preview_sizes(tx));
}

void Pr_view_Yoko::set_page_toggle_enabled(bool enabled) { Command1->setEnabled(enabled); }

void Pr_view_Yoko::toggle_preview_page() {
    // The button's text holds the state: while it offers page 2, page 1 is the one showing.
    const bool to_page2 = Command1->text() == kShowPage2;
    picFrame->setVisible(!to_page2);
    picFrame2->setVisible(to_page2);
    Command1->setText(to_page2 ? kShowPage1 : kShowPage2);
}

}  // namespace render
