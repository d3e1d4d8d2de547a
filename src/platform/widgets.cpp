#include "platform/widgets.h"

#include <qdrawutil.h>
#include <unicode/brkiter.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTimer>
#include <memory>
#include <vector>

namespace platform {
namespace {

// Buttons in their own back colour with a raised edge and a dotted focus
// frame, as the Windows program's buttons look; the desktop style's gradient
// would turn every window-coloured button white at the top.
class ButtonStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_PushButton || !button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const bool focused = button->state & State_HasFocus;
        const bool sunken = button->state & (State_Sunken | State_On);
        QRect edge = button->rect;
        painter->fillRect(edge, button->palette.button());
        // The button that Enter presses carries a black frame, as on Windows.
        if (focused) {
            painter->setPen(Qt::black);
            painter->drawRect(edge.adjusted(0, 0, -1, -1));
            edge.adjust(1, 1, -1, -1);
        }
        if (sunken) {
            painter->setPen(button->palette.dark().color());
            painter->drawRect(edge.adjusted(0, 0, -1, -1));
        } else {
            qDrawWinButton(painter, edge, button->palette, false, nullptr);
        }
        QStyleOptionButton label = *button;
        label.rect = edge.adjusted(2, 2, -2, -2);
        if (sunken) label.rect.translate(1, 1);
        label.state &= ~State_Sunken;
        // A caption wider than its button goes on over two lines, as Windows wraps it.
        if (label.icon.isNull() && label.fontMetrics.horizontalAdvance(label.text) > label.rect.width())
            proxy()->drawItemText(
                painter, label.rect, Qt::AlignCenter, label.palette, label.state & State_Enabled,
                wrap_caption(label.text, label.fontMetrics, label.rect.width()), QPalette::ButtonText);
        else
            QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
        if (focused) {
            QPen dots(button->palette.buttonText().color(), 1, Qt::DotLine);
            painter->setPen(dots);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(edge.adjusted(3, 3, -4, -4));
        }
    }

    // The desktop style frames a list box's focus only after a Tab; the windows
    // move the focus themselves on Enter, and that focus has to show as well.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ComboBox && (option->state & State_HasFocus)) {
            if (const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
                QStyleOptionComboBox shown = *box;
                shown.state |= State_KeyboardFocusChange;
                QProxyStyle::drawComplexControl(control, &shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // The label is moved by the sunken drawing above, not again by the base style.
        if (metric == PM_ButtonShiftHorizontal || metric == PM_ButtonShiftVertical) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Marks the events by which a user picks an entry, so that only an
// `activated` that one of them causes counts as a choice.
class ListChoiceWatcher : public QObject {
  public:
    ListChoiceWatcher(QComboBox* box, std::function<void()> chosen)
        : QObject(box), box_(box), chosen_(std::move(chosen)) {
        box->installEventFilter(this);
        if (box->lineEdit()) box->lineEdit()->installEventFilter(this);
        box->view()->installEventFilter(this);
        box->view()->viewport()->installEventFilter(this);
        connect(box, &QComboBox::activated, this, [this] {
            if (!armed_) return;
            armed_ = false;
            chosen_();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (picks(watched, e)) {
            // Cleared once the event is handled, whether or not it chose anything.
            armed_ = true;
            QTimer::singleShot(0, this, [this] { armed_ = false; });
        }
        return false;
    }

  private:
    bool picks(QObject* watched, QEvent* e) const {
        // The box is half destroyed while its children still send events
        // here: it is asked for its list only for the events that can pick.
        const QEvent::Type type = e->type();
        if (type != QEvent::MouseButtonRelease && type != QEvent::KeyPress &&
            type != QEvent::ShortcutOverride)
            return false;
        QAbstractItemView* list = box_->view();
        if (watched == list->viewport()) return type == QEvent::MouseButtonRelease;
        if (type == QEvent::MouseButtonRelease) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (watched == list)
            return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                   key->key() == Qt::Key_Space || key->key() == Qt::Key_Select;
        if (e->type() != QEvent::KeyPress || (key->modifiers() & Qt::AltModifier)) return false;
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                return true;
            case Qt::Key_Home:
            case Qt::Key_End:
                return !box_->isEditable();  // in a text they move the caret
            default:
                return false;
        }
    }

    QComboBox* box_;
    std::function<void()> chosen_;
    bool armed_ = false;
};

QStyle* button_style() {
    // Made on first use, once the application and its style exist; it lives
    // as long as the program, as the buttons that use it may.
    static ButtonStyle* style = new ButtonStyle;
    return style;
}

}  // namespace

QColor bgr(std::uint32_t bbggrr) {
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

QFont window_font(const QString& face, double points, bool bold, bool italic) {
    QFont f(face);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont gothic(double points, bool bold) { return window_font(kGothic, points, bold); }

void set_background(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void set_text_colour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

QLabel* make_label(QWidget* parent, const QString& text, const QFont& font, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    // Field texts carry "<b>", "<d>" and "<u>": a label shows them, never takes them for markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QLabel* make_banner(QWidget* parent, const QString& text, const QFont& font, const QColor& back,
                    Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    l->setAlignment(align);
    l->setFrameShape(QFrame::Box);
    set_background(l, back);
    return l;
}

QPushButton* make_button(QWidget* parent, const QString& caption, const QFont& font) {
    auto* b = new QPushButton(caption, parent);
    b->setFont(font);
    b->setStyle(button_style());
    // Enter is handled by the window (Window::keyPressEvent), not by a dialog's default button.
    b->setAutoDefault(false);
    return b;
}

QString wrap_caption(const QString& caption, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(caption) <= width) return caption;
    const auto fits = [&](qsizetype from, qsizetype to) {
        return metrics.horizontalAdvance(caption.mid(from, to - from).trimmed()) <= width;
    };
    // Word breaks from ICU, whose dictionary finds the words of a Japanese text.
    std::vector<qsizetype> words;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createWordInstance(icu::Locale::getJapanese(), status));
    const icu::UnicodeString text(reinterpret_cast<const UChar*>(caption.utf16()),
                                  static_cast<int32_t>(caption.size()));
    if (U_SUCCESS(status)) {
        breaks->setText(text);
        for (int32_t b = breaks->first(); b != icu::BreakIterator::DONE; b = breaks->next())
            words.push_back(b);
    }
    QStringList lines;
    qsizetype start = 0;
    while (start < caption.size()) {
        qsizetype end = start;
        for (qsizetype b : words)
            if (b > start && fits(start, b)) end = b;
        if (end == start) {
            // A word wider than the button: as many characters as fit, one at least.
            end = start + 1;
            while (end < caption.size() && fits(start, end + 1)) ++end;
        }
        lines << caption.mid(start, end - start).trimmed();
        start = end;
    }
    return lines.join(u'\n');
}

void show_no_current_entry(QAbstractItemView* list) {
    // Through the view, not its selection model: only then does the view stop
    // making the first entry current when it gets the focus.
    list->setCurrentIndex(QModelIndex());
}

QLineEdit* make_line_edit(QWidget* parent, const QFont& font) {
    auto* e = new QLineEdit(parent);
    e->setFont(font);
    return e;
}

QComboBox* make_combo(QWidget* parent, const QFont& font, const QStringList& items, bool editable) {
    auto* c = new QComboBox(parent);
    c->setFont(font);
    if (editable) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
    } else
        c->setStyle(button_style());
    // Filling an empty editable box would take over its text: fill first, then clear it.
    c->addItems(items);
    if (editable) c->setEditText(QString());
    return c;
}

void on_list_choice(QComboBox* box, std::function<void()> chosen) {
    new ListChoiceWatcher(box, std::move(chosen));
}

}  // namespace platform
