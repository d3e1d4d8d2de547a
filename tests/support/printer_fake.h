#pragma once

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/services.h"
#include "print/printer.h"

namespace print {

using PrinterSessionFactory = std::function<std::unique_ptr<PrinterSession>()>;

// Every window gets its printer sessions from `make` while this lives.
class SessionsInPlace : public PrinterSessions {
  public:
    explicit SessionsInPlace(PrinterSessionFactory make) : make_(std::move(make)) {}
    std::unique_ptr<PrinterSession> make() override { return make_(); }

  private:
    PrinterSessionFactory make_;
    platform::ScopedService<PrinterSessions> in_place_{*this};
};

// A made-up set of installed printers for tests: sessions made from it see the
// same queues, record every operation in one log and draw on an image per page.
class FakePrinters : public std::enable_shared_from_this<FakePrinters> {
  public:
    struct Queue {
        QString name;
        int dpi_x = kFallbackDpi;
        int dpi_y = kFallbackDpi;
        QList<PaperCatalog::Medium> media;  // in the queue's order
        QString default_media;              // empty: the first medium
        bool refuses_default_paper = false;
        // Papers the queue lists but will not take (select_paper fails).
        QList<int> refused_papers;
    };

    static std::shared_ptr<FakePrinters> create(QList<Queue> queues = {});
    std::unique_ptr<PrinterSession> make_session();
    // For SessionsInPlace.
    PrinterSessionFactory factory();

    Queue* queue(const QString& name);

    QList<Queue> queues;
    // "select_printer NAME", "reselect_printer", "select_paper N", "copies N", "landscape", "portrait",
    // "begin", "new_page", "end_document", "discard_document", "default_paper N", in the order they happened.
    QStringList log;
    QList<QImage> pages;  // of documents that ended
    QString job_title;    // the last one a session was given
    int sessions_made = 0;
    // Every job a session sent, numbered from 1 in the order sent.
    QList<SentJob> sent;
    // What the queue makes of a job, by its product: printed unless it is here.
    QHash<QString, JobState> fates;
    // Products whose jobs the queue does not take (end_document fails).
    QStringList not_taken;
    int followed = 0;  // how often a session's jobs were taken to be followed
    // The scheduler takes requests and answers none: no printer can be selected.
    bool silent = false;

  private:
    FakePrinters() = default;
};

// A queue of the given resolution with its media in order, the first one its default.
FakePrinters::Queue fake_queue(const QString& name, int dpi, QList<PaperCatalog::Medium> media);
// A label stock in millimetres for a fake queue.
PaperCatalog::Medium fake_medium(const QString& media, double width_mm, double height_mm);

}  // namespace print
