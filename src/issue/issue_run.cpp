#include "issue/issue_run.h"

#include <QWidget>

#include "compose/label_run.h"
#include "issue/expiry_display.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "print/printer.h"
#include "render/check_digits.h"
#include "render/print_refusals.h"

namespace issue {

QString no_product_to_preview_message() {
    return QStringLiteral("商品情報が選択されていません") + platform::CR +
           QStringLiteral("商品情報を選択して下さい");
}

std::optional<QString> barcode_refusal(const store::ProductRecord& record) {
    const auto wrong = render::wrong_check_digit(record.barcode);
    if (!wrong) return std::nullopt;
    return wrong->text();
}

std::optional<QList<print::JobEnd>> IssueRunner::end_dump(
    const std::function<void(int printed, int sent)>& waiting) {
    dump_ = Dump::None;
    return follower_.finish(printer_.take_sent_jobs(), waiting);
}

IssueRunner::IssueRunner(print::PrinterSession& printer, render::LabelTargets& targets,
                         QWidget* message_parent, QString settings_path)
    : printer_(printer),
      targets_(targets),
      parent_(message_parent),
      settings_path_(std::move(settings_path)),
      follower_(printer, message_parent) {}

void put_settings(render::LabelJob& job, const settings::UserSettings& s) {
    job.portrait_origin_x = s.portrait_x();
    job.portrait_origin_y = s.portrait_y();
    job.landscape_origin_x = s.landscape_x();
    job.landscape_origin_y = s.landscape_y();
    job.collate_copies = s.collate_copies;
    job.paper_number = s.paper_number;
    job.barcode_method = s.barcode_method;
}

void IssueRunner::tell(const QString& text) const { platform::show_ok(parent_, text); }

bool IssueRunner::fill_job(const IssueInputs& in, const store::ProductRecord& record) {
    IssueLabelTexts texts = in.texts;
    // The picture is the loaded product's: a number box that reads 0 keeps the
    // product loaded but must not lend the label another number's picture.
    texts.Text1 = record.registration_number;
    fill_from_issue(job_.label_fields, texts, record);
    const auto when = build_base_datetime(in.base);
    if (!when) {
        platform::show_ok(parent_, kImpossibleDateMessage, kImpossibleDateTitle);
        return false;
    }
    job_.base_datetime = *when;
    return true;
}

bool IssueRunner::choose_printer(const QString& name) {
    if (dump_ == Dump::PrinterChosen) return printer_.reselect_printer();
    if (!printer_.select_printer(name)) return false;
    if (dump_ == Dump::Begun) dump_ = Dump::PrinterChosen;
    return true;
}

RunOutcome IssueRunner::issue_labels(const IssueInputs& in,
                                     const std::optional<store::ProductRecord>& record) {
    const settings::UserSettings settings = settings::read_settings(settings_path_).values;
    take_settings(settings);
    if (!choose_printer(settings.printer_name)) {
        // A scheduler that does not answer is no missing driver: the program goes on.
        if (printer_.scheduler_silent()) {
            tell(render::refusal_message(
                {print::Refusal::Why::NoAnswer, settings.printer_name, {}, false, {}, 0}));
            return RunOutcome::PrintFailed;
        }
        tell(render::driver_missing_message(render::MissingDriverAt::PrintRun));
        platform::end_program(0);
        return RunOutcome::Ended;
    }
    if (job_.paper_number != QStringLiteral("0") && job_.paper_number != QStringLiteral("0000")) {
        const int32_t paper = platform::whole_number(job_.paper_number);
        // A paper size number is 16 bits; anything else names no paper.
        if (paper >= 1 && paper <= 32767 && paper != printer_.paper_number()) printer_.select_paper(paper);
    }
    const auto copies = copies_count(in.copies);
    if (!copies) {
        tell(kCopiesRefusedMessage);
        return RunOutcome::CopiesRefused;
    }
    if (!record) {
        tell(kNoProductToPrintMessage);
        return RunOutcome::NoProduct;
    }
    if (const auto refused = barcode_refusal(*record)) {
        tell(*refused);
        return RunOutcome::BarcodeRefused;
    }
    job_.print_mode = 1;
    job_.print_count = *copies;
    if (!fill_job(in, *record)) return RunOutcome::ImpossibleDate;
    // A queue lists, and a folder of label files names, each job by its product.
    printer_.set_job_title(record->registration_number);

    render::LabelRun run{job_, printer_, targets_};
    bool paged = true;
    if (job_.collate_copies == settings::kCollateOn) {
        for (int32_t copy = 1; copy <= job_.print_count; ++copy) {
            compose::run_label_job(run);
            if (platform::program_ending()) return RunOutcome::Ended;
            if (copy < job_.print_count && !targets_.printer_page().new_page()) {
                paged = false;
                break;
            }
        }
    } else {
        compose::run_label_job(run);
        if (platform::program_ending()) return RunOutcome::Ended;
    }
    // Ended also when no composer ran: the document is the run's, not the composer's.
    const render::DocumentEnd ended = targets_.printer_page().end_document();
    if (!paged || !ended) {
        // A job refused for its label's or its queue's sake says why.
        tell(ended.why.isEmpty() ? render::print_failed_message() : ended.why);
        return RunOutcome::PrintFailed;
    }
    // A dump follows all its jobs at its end; a run alone from the event loop.
    if (dump_ == Dump::None) follower_.follow(printer_.take_sent_jobs());
    return RunOutcome::Done;
}

RunOutcome IssueRunner::preview_issue(const IssueInputs& in,
                                      const std::optional<store::ProductRecord>& record) {
    if (!record) {
        tell(no_product_to_preview_message());
        return RunOutcome::NoProduct;
    }
    // The shop sees the label as it stands, but is told beforehand that
    // printing will refuse it, in the words printing uses.
    if (const auto refused = barcode_refusal(*record)) tell(*refused);
    job_.print_mode = 0;
    if (!fill_job(in, *record)) return RunOutcome::ImpossibleDate;
    render::LabelRun run{job_, printer_, targets_};
    compose::run_label_job(run);
    return platform::program_ending() ? RunOutcome::Ended : RunOutcome::Done;
}

}  // namespace issue
