/*
 * Implements the recording test targets. Every canvas call, preview-window call and message is
 * appended as a RecordedOp to the single ops vector owned by RecordingTargets, tagged with the
 * target's name, so order across targets is kept. Canvases and previews hold a reference to that
 * owner and write straight into its log. describe renders one op as a line, and lines, of_kind and
 * dump filter and format the log for assertions.
 */
#include "support/labels/recording_targets.h"

#include "platform/messages.h"
#include "platform/picture_file.h"

namespace {

QString num(double v) { return QString::number(v, 'g', 12); }

}  // namespace

QString RecordedOp::describe() const {
    const QString t = target + u' ';
    switch (kind) {
        case Font:
            return t + QStringLiteral("font \"%1\" %2%3%4%5")
                           .arg(face)
                           .arg(size)
                           .arg(bold ? QStringLiteral(" bold") : QString())
                           .arg(italic ? QStringLiteral(" italic") : QString())
                           .arg(underline ? QStringLiteral(" underline") : QString());
        case Underline:
            return t + (underline ? QStringLiteral("underline on") : QStringLiteral("underline off"));
        case Transparent:
            return t + (transparent ? QStringLiteral("transparent") : QStringLiteral("opaque"));
        case Text:
            return t + QStringLiteral("text (%1,%2) \"%3\"").arg(num(x1), num(y1), text);
        case Line:
            return t + QStringLiteral("line (%1,%2)-(%3,%4) w%5")
                           .arg(num(x1), num(y1), num(x2), num(y2))
                           .arg(width);
        case Box:
            return t + QStringLiteral("box (%1,%2)-(%3,%4)").arg(num(x1), num(y1), num(x2), num(y2));
        case Picture:
            return t + QStringLiteral("picture \"%1\" (%2,%3) %4x%5%6")
                           .arg(text, num(x1), num(y1), num(x2), num(y2))
                           .arg(loaded ? QString() : QStringLiteral(" not loaded"));
        case RotatedText:
            return t + QStringLiteral("rotated (%1,%2) \"%3\" \"%4\" h%5%6")
                           .arg(num(x1), num(y1), text, face)
                           .arg(size)
                           .arg(bold ? QStringLiteral(" bold") : QString());
        case NewPage:
            return t + QStringLiteral("new page");
        case EndDocument:
            return t + QStringLiteral("end document");
        case Show:
            return t + QStringLiteral("show");
        case ClearView:
            return t + QStringLiteral("clear view %1").arg(page);
        case CopyToView:
            return t + QStringLiteral("copy page %1 to view").arg(page);
        case ContinuationNotice:
            return t + QStringLiteral("continuation notice %1").arg(on ? u"on" : u"off");
        case PageToggle:
            return t + QStringLiteral("page toggle %1").arg(on ? u"enabled" : u"disabled");
        case Message:
            // Carriage returns are written as a backslash and r, so each op stays on one line of a
            // dump.
            return t +
                   QStringLiteral("message \"%1\"").arg(QString(text).replace(u'\r', QStringLiteral("\\r")));
    }
    return t;
}

// Returns a reference into owner_.ops for the caller to fill at once. The next push_back may move
// the vector, so the reference must not be kept.
RecordedOp& RecordingCanvas::add(RecordedOp::Kind kind) {
    RecordedOp op;
    op.target = name_;
    op.kind = kind;
    owner_.ops.push_back(op);
    return owner_.ops.back();
}

void RecordingCanvas::set_font(const QString& face, int points, bool bold, bool italic, bool underline) {
    // The underline state is kept so that every following Text op records it, until set_font or
    // set_underline changes it.
    underline_ = underline;
    RecordedOp& op = add(RecordedOp::Font);
    op.face = face;
    op.size = points;
    op.bold = bold;
    op.italic = italic;
    op.underline = underline;
}

void RecordingCanvas::set_underline(bool on) {
    underline_ = on;
    add(RecordedOp::Underline).underline = on;
}

void RecordingCanvas::set_font_transparent(bool transparent) {
    add(RecordedOp::Transparent).transparent = transparent;
}

bool RecordingCanvas::draw_text(double x, double y, const QString& text) {
    RecordedOp& op = add(RecordedOp::Text);
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.underline = underline_;
    // The text is logged even when fail_text makes the call report failure.
    return !fail_text;
}

void RecordingCanvas::draw_line(double x1, double y1, double x2, double y2, int width) {
    RecordedOp& op = add(RecordedOp::Line);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.width = width;
}

void RecordingCanvas::fill_box(double x1, double y1, double x2, double y2) {
    RecordedOp& op = add(RecordedOp::Box);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
}

bool RecordingCanvas::draw_picture(const QString& file, double x, double y, double width, double height) {
    // Loads it as the real canvases do, so an unreadable picture fails here too.
    const bool loaded = !platform::read_picture(file).isNull();
    RecordedOp& op = add(RecordedOp::Picture);
    op.text = file;
    op.x1 = x;
    op.y1 = y;
    // Width and height go into x2 and y2, which is how pictures() prints them.
    op.x2 = width;
    op.y2 = height;
    op.loaded = loaded;
    return loaded;
}

void RecordingCanvas::draw_rotated_text(double x, double y, const QString& text, const QString& face,
                                        int height_dots, bool bold) {
    RecordedOp& op = add(RecordedOp::RotatedText);
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.face = face;
    op.size = height_dots;
    op.bold = bold;
}

render::PageRole RecordingCanvas::role() const {
    return name_ == QStringLiteral("printer") ? render::kPrinterPageRole : render::kPreviewPageRole;
}

bool RecordingCanvas::new_page() {
    add(RecordedOp::NewPage);
    return true;
}

render::DocumentEnd RecordingCanvas::end_document() {
    add(RecordedOp::EndDocument);
    return {};
}

// Each page canvas gets the window's name plus "/1" or "/2", so matches() files both pages under
// the window name.
RecordingPreview::RecordingPreview(RecordingTargets& owner, const QString& name)
    : page1(owner, name + QStringLiteral("/1")),
      page2(owner, name + QStringLiteral("/2")),
      owner_(owner),
      name_(name) {}

namespace {

// Window-level ops are logged under the bare window name, with no page suffix.
RecordedOp& window_op(std::vector<RecordedOp>& ops, const QString& name, RecordedOp::Kind kind) {
    RecordedOp op;
    op.target = name;
    op.kind = kind;
    ops.push_back(op);
    return ops.back();
}

}  // namespace

void RecordingPreview::show() { window_op(owner_.ops, name_, RecordedOp::Show); }
// Any number other than 2 gives the first page.
render::LabelCanvas& RecordingPreview::page(int number) { return number == 2 ? page2 : page1; }
void RecordingPreview::clear_view(int number) {
    window_op(owner_.ops, name_, RecordedOp::ClearView).page = number;
}
void RecordingPreview::copy_page_to_view(int number) {
    window_op(owner_.ops, name_, RecordedOp::CopyToView).page = number;
}
void RecordingPreview::set_continuation_notice(bool visible) {
    window_op(owner_.ops, name_, RecordedOp::ContinuationNotice).on = visible;
}
void RecordingPreview::set_page_toggle_enabled(bool enabled) {
    window_op(owner_.ops, name_, RecordedOp::PageToggle).on = enabled;
}

RecordingTargets::RecordingTargets()
    : printer(*this, QStringLiteral("printer")),
      portrait(*this, QStringLiteral("Pr_view")),
      landscape(*this, QStringLiteral("Pr_view_Yoko")) {
    // Only the printer canvas starts on a dot grid; the preview pages keep grid_ as
    // default-constructed.
    printer.grid_ = dot_grid(203, 203);
}

render::CanvasGrid dot_grid(int dpi_x, int dpi_y) {
    // Gives twips per dot on each axis: 1440 twips to the inch over 203 dpi is about 7.09 twips
    // per dot.
    return {1440.0f / static_cast<float>(dpi_x), 1440.0f / static_cast<float>(dpi_y), true};
}

render::PreviewTarget& RecordingTargets::preview(render::PreviewKind kind) {
    // Portrait picks portrait, and any other kind gets landscape.
    return kind == render::PreviewKind::Portrait ? static_cast<render::PreviewTarget&>(portrait) : landscape;
}

void RecordingTargets::show_message(const QString& text) {
    RecordedOp op;
    op.target = QStringLiteral("run");
    op.kind = RecordedOp::Message;
    op.text = text;
    ops.push_back(op);
    // The message is logged under "run" before show_ok is called with no parent window, so it is
    // in the log however the box is answered.
    platform::show_ok(nullptr, text);
}

namespace {

bool matches(const RecordedOp& op, const QString& target) {
    // An empty target matches every op. Otherwise an op matches on its exact name or as a child
    // after '/': "Pr_view" takes "Pr_view/1" but not "Pr_view_Yoko/1".
    return target.isEmpty() || op.target == target || op.target.startsWith(target + u'/');
}

}  // namespace

QStringList RecordingTargets::lines(const QString& target) const {
    QStringList out;
    for (const RecordedOp& op : ops)
        if (matches(op, target)) out << op.describe();
    return out;
}

std::vector<RecordedOp> RecordingTargets::of_kind(RecordedOp::Kind kind, const QString& target) const {
    std::vector<RecordedOp> out;
    for (const RecordedOp& op : ops)
        if (op.kind == kind && matches(op, target)) out.push_back(op);
    return out;
}

QString RecordingTargets::dump() const { return lines().join(u'\n'); }
