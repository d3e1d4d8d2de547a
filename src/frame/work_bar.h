#pragma once

#include <QLabel>

#include "platform/window.h"

namespace frame {

// The bar box of the progress window: a blue bar from the left edge to a given x.
class ProgressBox : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressBox(QWidget* parent);
    // The bar covers (1, 5) to (right, 190), in twips of the box.
    void draw_bar(int right_twips);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int right_ = 0;
};

// Shown while the paper list asks the driver for its papers.
class WorkBar : public platform::Window {
    Q_OBJECT
  public:
    WorkBar();

    QLabel* Label1;
    ProgressBox* Picture1;
};

}  // namespace frame
