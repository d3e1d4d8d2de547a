/*
 * A dialog that shows a message with no icon and caller-added buttons below it, sized so its text
 * never wraps narrower than its longest written line. A click records the button and closes the
 * dialog. Escape and the close box act only through the escape button and do nothing when none is
 * set.
 */
#include "platform/message_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>

namespace platform {
namespace {

// The program's messages use "\r" as their line break; a label breaks only at "\n".
QString for_display(const QString& text) {
    QString t = text;
    // CR LF is replaced first, so it becomes one break rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

}  // namespace

MessageBox::MessageBox(QWidget* parent, const QString& title, const QString& text)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    text_ = new QLabel(for_display(text), this);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextInteractionFlags(
        style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
    // Polishing first gives the label the font its style applies, so the widths below are measured
    // in the font it will draw with.
    text_->ensurePolished();
    const QFontMetrics metrics(text_->font());
    int text_width = 0;
    for (const QString& line : text_->text().split(u'\n'))
        text_width = std::max(text_width, metrics.horizontalAdvance(line));
    // A pixel for the rounding of the advances.
    text_width += 2;
    if (const QScreen* s = screen())
        text_width = std::min(text_width, s->availableGeometry().width() * 9 / 10);
    text_->setMinimumWidth(text_width);
    buttons_ = new QDialogButtonBox(this);
    buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    connect(buttons_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* b) {
        clicked_ = b;
        done(0);
    });
    // Laid out as Qt's own boxes are: the text indented, the buttons under it.
    auto* grid = new QGridLayout(this);
    grid->addItem(new QSpacerItem(15, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0, 2, 1);
    grid->addWidget(text_, 0, 1);
    grid->addWidget(buttons_, 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* MessageBox::add_button(const QString& caption, QDialogButtonBox::ButtonRole role) {
    return buttons_->addButton(caption, role);
}

QList<QAbstractButton*> MessageBox::buttons() const { return buttons_->buttons(); }

void MessageBox::reject() {
    if (escape_) escape_->click();
}

}  // namespace platform
