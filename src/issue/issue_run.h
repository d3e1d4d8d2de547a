#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "issue/issue_fields.h"
#include "issue/run_end.h"
#include "print/job_states.h"
#include "render/label_canvas.h"
#include "render/label_job.h"
#include "settings/user_settings.h"
#include "store/product_file.h"

class QWidget;

namespace print {
class PrinterSession;
}

namespace issue {

inline const QString kCopiesRefusedMessage = QStringLiteral("枚数の指定が異常です");
inline const QString kNoProductToPrintMessage =
    QStringLiteral("登録番号に対する商品情報が見当りませんでした為、印刷を行いませんでした");
QString no_product_to_preview_message();
// Why the product's stored JAN is not printed: bars no scanner would read.
// Nothing when its code may print.
std::optional<QString> barcode_refusal(const store::ProductRecord& record);

// The issuing window's boxes as a run reads them.
struct IssueInputs {
    IssueLabelTexts texts;  // Text1, Text2, Text3, Text5, Text13, Combo5
    QString copies;         // Text4
    BaseDateTexts base;     // Text7 to Text11
};

enum class RunOutcome {
    Done,
    CopiesRefused,   // told; the copies box wants the focus
    NoProduct,       // told; the number box wants the focus
    BarcodeRefused,  // told: the stored JAN's check digit is wrong, nothing sent
    ImpossibleDate,  // told
    PrintFailed,     // told: the document did not reach the scheduler
    Ended,           // the program is ending (missing driver, failed printer probe)
};

// The user's settings that shape a label: origins, collation, paper, barcode method.
void put_settings(render::LabelJob& job, const settings::UserSettings& settings);

// The print and preview runs of the issuing window as plain code over the
// printer layer: the window hands in its boxes and the loaded record and acts
// on the outcome. It owns the window's label job.
class IssueRunner {
  public:
    IssueRunner(print::PrinterSession& printer, render::LabelTargets& targets, QWidget* message_parent,
                QString settings_path = settings::kSettingsFile);

    // The settings a print run (and the window's load) puts into the job.
    void take_settings(const settings::UserSettings& settings) { put_settings(job_, settings); }

    // `record` is the loaded product, nothing while none is loaded.
    RunOutcome issue_labels(const IssueInputs& in, const std::optional<store::ProductRecord>& record);
    RunOutcome preview_issue(const IssueInputs& in, const std::optional<store::ProductRecord>& record);

    // The print runs of a dump, one product after another: the first learns
    // the queue and the user's options, the later ones send only their jobs.
    // The end follows them all to their end (see RunFollower::finish).
    void begin_dump() { dump_ = Dump::Begun; }
    std::optional<QList<print::JobEnd>> end_dump(const std::function<void(int printed, int sent)>& waiting);
    // The runs' jobs still followed.
    RunFollower& follower() { return follower_; }

  private:
    enum class Dump { None, Begun, PrinterChosen };
    bool choose_printer(const QString& name);
    bool fill_job(const IssueInputs& in, const store::ProductRecord& record);
    void tell(const QString& text) const;

    print::PrinterSession& printer_;
    render::LabelTargets& targets_;
    QPointer<QWidget> parent_;
    QString settings_path_;
    render::LabelJob job_;
    Dump dump_ = Dump::None;
    RunFollower follower_;
};

}  // namespace issue
