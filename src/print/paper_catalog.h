#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

namespace print {

// The paper numbers the label paper switch puts into user.dat.
inline constexpr int kPaperSmallLabel = 513;  // 40 x 28 mm
inline constexpr int kPaperLargeLabel = 514;  // 47 x 65 mm
inline constexpr int kFirstOwnPaper = 256;

// One paper a queue offers, numbered the way the settings and user.dat number
// papers: 513 is 40 x 28 mm and 514 is 47 x 65 mm (either way round) whatever
// else they match, other standard sizes keep their Windows paper number, and
// every remaining medium is numbered from 256 upward in the queue's order.
struct PaperEntry {
    int number = 0;
    QString media;   // the queue's name for it (IPP media keyword)
    QSizeF size_mm;  // width x height in millimetres, as the queue lists it
};

// The numbering of one queue's papers; the paper list, paper selection and the
// paper switch all use the same catalog.
class PaperCatalog {
  public:
    PaperCatalog() = default;
    explicit PaperCatalog(QList<PaperEntry> entries) : entries_(std::move(entries)) {}
    const QList<PaperEntry>& entries() const { return entries_; }
    const PaperEntry* find(int number) const;
    const PaperEntry* find_media(const QString& media) const;
    // The numbers in ascending order, the order the paper list shows them in.
    QList<int> numbers() const;

    struct Medium {
        QString media;
        QSizeF size_mm;
        int windows_id = 0;  // Windows paper number of the exact standard size, 0 when none
    };
    // Builds the numbering from the media in the queue's order.
    static PaperCatalog number(const QList<Medium>& media);
    // The Windows paper number of a size that is exactly a standard one, else 0.
    static int windows_id_of(const QSizeF& size_mm);

  private:
    QList<PaperEntry> entries_;
};

// The size "Custom.WIDTHxHEIGHT" names, with the unit "mm", "cm", "in" or "pt"
// after the height and points when there is none, as CUPS reads a custom page
// size; nothing when the text names no such size.
std::optional<QSizeF> custom_size_mm(const QString& keyword);

// The size CUPS knows a media name by: a PWG name ("om_label_45x65mm"), a
// PPD's ("w288h360") or an old one ("A4"); nothing when it knows none.
std::optional<QSizeF> media_size_mm(const QByteArray& keyword);

// The limits of a driver's custom sizes ("custom_min_0.5x0.5in", "custom_max_4x50in")
// are listed among its media but are no stock.
bool is_custom_size_limit(const QString& media);

}  // namespace print
