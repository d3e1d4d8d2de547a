#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace render {

// Where a print job puts ink, page by page, in twips of the page as it is
// printed (x to the right, y down from its top-left corner). A label whose start
// offsets put it beside its page would go out as a blank label, and one whose
// barcode runs off an edge as a label no till reads, both reported as printed;
// what this keeps lets the job be refused before anything is sent. Text that
// merely runs past an edge prints, as it always has.
class LabelMarks {
  public:
    enum class Kind {
        Ink,  // text, lines, pictures
        Bar,  // a barcode bar: every one must lie on the page
    };
    enum class Verdict { Fine, Blank, BarcodeCut };

    // A new page of this size; the page before it is judged.
    void begin_page(const QSizeF& page_twips);
    void mark(const QRectF& twips, Kind kind);
    // The worst of every page so far, the current one included.
    Verdict verdict() const;
    void clear();

  private:
    void judge_page();

    QRectF page_;
    bool page_marked_ = false;
    bool page_inked_ = false;
    bool page_bar_cut_ = false;
    Verdict verdict_ = Verdict::Fine;
};

// What a job refused for its label's sake tells the user.
QString label_off_page_message();
QString barcode_off_page_message();

}  // namespace render
