/*
 * The paper selection window for one printer, which hands the chosen paper number back to the
 * settings window. list_driver_papers checks that the printer is installed. It then shows WorkBar
 * while collect_driver_papers selects each paper the driver lists, and fills List1 with entries
 * such as "0001:…". Choosing, clearing the paper and cancelling all go through finish, and the
 * close box through closeEvent. answered_ lets PaperNumberHandoff::answer run once, restoring the
 * settings window's button and enabling that window again.
 */
#include "frame/yousi_set.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "frame/work_bar.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/twips.h"
#include "render/print_refusals.h"
#include "settings/user_settings.h"

namespace frame {
namespace {

// The bar box is 3 twips per step of 1024 steps wide.
constexpr int kBarSteps = 1024;

// A scheduler that does not answer has not said the printer is gone: the shop
// is told to wait for it, not to look for the printer.
QString printer_not_listed_message(const print::PrinterSession& session, const QString& printer_name) {
    if (session.scheduler_silent())
        return render::scheduler_silent_message(
            QStringLiteral("プリンター「%1」の用紙の一覧を読めませんでした").arg(printer_name));
    return QStringLiteral("プリンターが見つかりませんでした");
}

}  // namespace

QString paper_list_entry(int number, double width_twips, double height_twips) {
    // A zero-padded four-digit number: 7 gives "0007:"; choose_selected reads these four
    // characters back.
    QString entry = QStringLiteral("%1:").arg(number, 4, 10, QLatin1Char('0'));
    // A zero, negative or NaN size leaves only the number; the negated test also catches NaN.
    if (!(width_twips > 0) || !(height_twips > 0)) return entry;
    // Half-even rounding: a quotient of 114.5 gives 114 and 115.5 gives 116.
    const int w = platform::round_half_even(width_twips / platform::kRoundedTwipsPerMm);
    const int h = platform::round_half_even(height_twips / platform::kRoundedTwipsPerMm);
    entry += QString::number(w) + QStringLiteral("mmx") + QString::number(h) + QStringLiteral("mmラベル ");
    if (w == 115 && h == 115) entry += QStringLiteral(" (お勧め)");
    return entry;
}

std::optional<QStringList> collect_driver_papers(print::PrinterSession& session, const QString& printer_name,
                                                 const std::function<void(int, int)>& progress) {
    // nullopt when the printer is not installed or cannot be selected; the caller then shows the
    // not-listed message.
    if (!session.installed_printers().contains(printer_name) || !session.select_printer(printer_name))
        return std::nullopt;
    QStringList entries;
    const QList<int> numbers = session.papers().numbers();
    int done = 0;
    for (int n : numbers) {
        // A paper the queue lists but refuses is left out, as the driver's refusals were.
        if (session.select_paper(n))
            entries << paper_list_entry(n, session.page_width_twips(), session.page_height_twips());
        // done counts every listed number, refused ones included, so the bar reaches its end even
        // when some papers are left out.
        if (progress) progress(++done, static_cast<int>(numbers.size()));
    }
    return entries;
}

void PaperNumberHandoff::answer(const std::optional<QString>& number) const {
    // nullopt, from cancel or the close box, leaves the paper number as it was; the button and
    // opener are restored either way.
    if (number && paper_number) paper_number->setText(*number);
    if (button) {
        button->setText(QStringLiteral("登録用紙の一覧を表示"));
        button->setEnabled(true);
    }
    if (opener) opener->setEnabled(true);
}

Yousi_Set::Yousi_Set(const QString& printer_name, PaperNumberHandoff handoff)
    : printer_name_(printer_name), handoff_(std::move(handoff)) {
    setWindowTitle(QStringLiteral("用紙の選択"));
    // The settings window stays disabled until this answers.
    setWindowModality(Qt::ApplicationModal);
    set_client_twips(6765, 3165, false);
    Label3 = platform::make_label(this, QString(), platform::gothic(12));
    place(Label3, 150, 180, 6495, 285);
    List1 = new QListWidget(this);
    List1->setFont(platform::gothic(14.25));
    place(List1, 120, 480, 6495, 2055);
    Command3 = platform::make_button(this, QStringLiteral("用紙の指定を解除する"), platform::gothic(12));
    Command1 = platform::make_button(this, QStringLiteral("選択"), platform::gothic(12));
    Command2 = platform::make_button(this, QStringLiteral("キャンセル"), platform::gothic(12));
    place(Command3, 120, 2610, 2925, 405);
    place(Command1, 3090, 2610, 1755, 405);
    place(Command2, 4890, 2610, 1755, 405);

    connect(Command1, &QPushButton::clicked, this, [this] { choose_selected(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { choose_selected(); });
    // Clearing answers the driver-paper text, the same text Label14 is created with.
    connect(Command3, &QPushButton::clicked, this, [this] { finish(settings::kDriverPaper); });
    connect(Command2, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
}

void Yousi_Set::list_driver_papers() {
    centre();
    List1->clear();
    std::unique_ptr<print::PrinterSession> session = print::make_printer_session();
    // Checked before the progress window appears, so a missing printer is reported without showing
    // the bar.
    if (!session->installed_printers().contains(printer_name_)) {
        platform::show_ok(this, printer_not_listed_message(*session, printer_name_));
        return;
    }
    Label3->setText(printer_name_ + QStringLiteral("に登録されている用紙一覧"));
    // A QPointer because the bar may be closed or deleted while processEvents runs; each use
    // checks it first.
    QPointer<WorkBar> bar = new WorkBar;
    bar->show();
    QCoreApplication::processEvents();
    auto entries = collect_driver_papers(*session, printer_name_, [bar](int done, int total) {
        // Scales done/total to 0..1024 steps of 3 twips each: 5 of 10 papers gives 3 * 512 = 1536,
        // and a full bar is 3072 inside the 3075-twip box.
        if (bar) bar->Picture1->draw_bar(3 * (kBarSteps * done / total));
        QCoreApplication::processEvents();
    });
    if (bar) bar->close();
    if (!entries) {
        platform::show_ok(this, printer_not_listed_message(*session, printer_name_));
        return;
    }
    List1->addItems(*entries);
    // 選択 answers that nothing is chosen until the user picks an entry: nothing may look chosen.
    platform::show_no_current_entry(List1);
}

void Yousi_Set::choose_selected() {
    QListWidgetItem* item = List1->currentItem();
    // A current item alone is no choice; it must also be selected.
    if (!item || !item->isSelected()) {
        platform::show_ok(this, QStringLiteral("使用する用紙を選択して下さい"));
        return;
    }
    // The first four characters are the zero-padded number written by paper_list_entry.
    finish(item->text().left(4));
}

void Yousi_Set::finish(const std::optional<QString>& number) {
    // Set before close(), so the closeEvent that close() triggers does not answer a second time
    // with nullopt.
    if (answered_) return;
    answered_ = true;
    handoff_.answer(number);
    close();
}

void Yousi_Set::closeEvent(QCloseEvent* e) {
    // The close box cancels: the settings window gets its button and itself back.
    if (!answered_) {
        answered_ = true;
        handoff_.answer(std::nullopt);
    }
    platform::Window::closeEvent(e);
}

}  // namespace frame
