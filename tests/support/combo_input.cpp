/*
 * Opens the popup, then clicks the centre of the row's rectangle in its view, as a user would.
 */
#include "support/combo_input.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

void pick_from_list(QComboBox* box, int row) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    const QRect item = list->visualRect(box->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}
