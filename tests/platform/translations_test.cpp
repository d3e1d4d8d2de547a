#include "platform/translations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "japanese_texts.h"
#include "platform/widgets.h"

namespace {

// Right-clicks the box as a user does and reads the menu Qt pops up.
QStringList context_menu_texts(QWidget* box) {
    // A scrolling box takes the click on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box)) box = area->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &click);
    QStringList texts;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    menu->close();
    return texts;
}

}  // namespace

// The test main loads the catalogue as the program's main does: whatever the
// shell's locale, every text box's right-click menu speaks Japanese.
TEST(JapaneseTexts, TextBoxContextMenusAreJapanese) {
    QWidget window;
    QLineEdit* line = platform::make_line_edit(&window, QFont());
    QComboBox* combo = platform::make_combo(&window, QFont(), {QStringLiteral("しない")}, true);
    auto* plain = new QPlainTextEdit(&window);
    window.show();
    line->setText(QStringLiteral("品名"));
    line->selectAll();
    plain->setPlainText(QStringLiteral("原材料名"));
    plain->selectAll();

    for (QWidget* box : std::initializer_list<QWidget*>{line, combo->lineEdit(), plain}) {
        const QStringList texts = context_menu_texts(box);
        // undo, redo, cut, copy, paste, delete, select all
        EXPECT_EQ(texts.size(), 7) << texts.join(u'|').toStdString();
        for (const QString& text : texts) EXPECT_TRUE(reads_japanese(text)) << text.toStdString();
    }
}
