#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace frame {

// The start offsets (twips) and paper number a printer model prints best with.
struct PrinterModelRow {
    int portrait_x = 0;
    int portrait_y = 0;
    int landscape_x = 0;
    int landscape_y = 0;
    QString paper_number;
};

// A model told by a marker in its device name alone.
struct PrinterModel {
    QString marker;
    PrinterModelRow row;
};

// Two models whose device names carry the same markers; the user says which.
struct PrinterFamily {
    QStringList markers;
    QString first_text;   // P_Select's Command1, answer "1"
    QString second_text;  // Command2, answer "2"
    PrinterModelRow first;
    PrinterModelRow second;
};

struct PrinterModelDefaults {
    static const QList<PrinterModel>& models();     // "408v", "412v", "2130", in scan order
    static const QList<PrinterFamily>& families();  // "T12"/"R12", then "T8"/"R8"
};

// The four hint texts, for the labels beside Text2, Text3, Text5 and Text4.
using ModelHints = std::array<QString, 4>;
ModelHints base_value_hints(const PrinterModelRow& row);
// The span of a family's two rows, for a name whose family is not known yet.
ModelHints family_range_hints(const PrinterFamily& family);

// What a change of the printer name does to the settings window.
struct ModelDefaultsDecision {
    std::optional<ModelHints> hints;        // nothing: the hints stay; four empty texts: no model named
    std::optional<PrinterModelRow> values;  // nothing: boxes and paper number stay
    bool family_asked = false;
};

// Asks which model of a family the printer is: "1", "2", or anything else
// when the question was closed without an answer.
using FamilyQuestion = std::function<QString(const PrinterFamily& family)>;

// The earliest marker in the name wins; at one position the four-character
// markers come before the families. Without values, a family marker does not
// stop the scan and no question is asked.
ModelDefaultsDecision decide_printer_model_defaults(const QString& device_name, bool with_values,
                                                    const FamilyQuestion& ask);

}  // namespace frame
