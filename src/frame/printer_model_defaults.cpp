/*
 * Maps a printer's device name to the start offsets and paper number of a known model, and to the
 * hint texts beside the offset boxes. A model is told by one marker. A family shares its markers
 * between two models, so a question callback picks the first or the second row.
 * decide_printer_model_defaults scans the name one position at a time and returns at the first
 * match. Only when no values are wanted does it scan past a family, remembering it for range
 * hints.
 */
#include "frame/printer_model_defaults.h"

#include <algorithm>

namespace frame {
namespace {

// e.g. hint("1740") gives "(基本値:1740)".
QString hint(const QString& value) { return QStringLiteral("(基本値:") + value + QStringLiteral(")"); }

// Equal values give one number; otherwise the smaller comes first whatever the order, so
// span(1760, 1730) gives "(基本値:1730～1760)".
QString span(int a, int b) {
    if (a == b) return hint(QString::number(a));
    return hint(QString::number(std::min(a, b)) + QStringLiteral("～") + QString::number(std::max(a, b)));
}

// The bounds test comes first, so a marker running past the end of the name never matches:
// at("AT1", 1, "T12") is false.
bool at(const QString& name, qsizetype pos, const QString& marker) {
    return pos + marker.size() <= name.size() && QStringView(name).mid(pos, marker.size()) == marker;
}

}  // namespace

const QList<PrinterModel>& PrinterModelDefaults::models() {
    static const QList<PrinterModel> m = {
        {QStringLiteral("408v"), {1740, 130, 1740, 20, QStringLiteral("0000")}},
        {QStringLiteral("412v"), {1800, 100, 1800, 100, QStringLiteral("0000")}},
        {QStringLiteral("2130"), {150, 0, 100, 0, QStringLiteral("0514")}},
    };
    return m;
}

const QList<PrinterFamily>& PrinterModelDefaults::families() {
    static const QList<PrinterFamily> f = {
        {{QStringLiteral("T12"), QStringLiteral("R12")},
         QStringLiteral("Ｔ１２ または Ｒ１２"),
         QStringLiteral("Ｔ４１２ または Ｒ４１２"),
         {1770, 70, 1760, 70, QStringLiteral("0000")},
         {1830, 110, 1820, 20, QStringLiteral("0000")}},
        {{QStringLiteral("T8"), QStringLiteral("R8")},
         QStringLiteral("Ｔ８ または Ｒ８"),
         QStringLiteral("Ｔ４０８ または Ｒ４０８"),
         {1730, 150, 1730, 60, QStringLiteral("0000")},
         {1730, 50, 1730, 50, QStringLiteral("0000")}},
    };
    return f;
}

ModelHints base_value_hints(const PrinterModelRow& row) {
    return {hint(QString::number(row.portrait_x)), hint(QString::number(row.portrait_y)),
            hint(QString::number(row.landscape_x)), hint(QString::number(row.landscape_y))};
}

ModelHints family_range_hints(const PrinterFamily& family) {
    const PrinterModelRow& a = family.first;
    const PrinterModelRow& b = family.second;
    return {span(a.portrait_x, b.portrait_x), span(a.portrait_y, b.portrait_y),
            span(a.landscape_x, b.landscape_x), span(a.landscape_y, b.landscape_y)};
}

ModelDefaultsDecision decide_printer_model_defaults(const QString& device_name, bool with_values,
                                                    const FamilyQuestion& ask) {
    ModelDefaultsDecision d;
    const PrinterFamily* unknown_family = nullptr;
    // Positions form the outer loop, so the earliest marker wins: in "XT12-408v" the family marker
    // at 1 is found before "408v" at 5.
    for (qsizetype pos = 0; pos < device_name.size(); ++pos) {
        for (const PrinterModel& m : PrinterModelDefaults::models()) {
            if (!at(device_name, pos, m.marker)) continue;
            d.hints = base_value_hints(m.row);
            if (with_values) d.values = m.row;
            return d;
        }
        for (const PrinterFamily& f : PrinterModelDefaults::families()) {
            bool found = std::any_of(f.markers.begin(), f.markers.end(),
                                     [&](const QString& marker) { return at(device_name, pos, marker); });
            if (!found) continue;
            if (!with_values) {
                // Only the first family seen is kept, and the scan goes on, so a model marker
                // later in the name still wins.
                if (!unknown_family) unknown_family = &f;
                continue;
            }
            d.family_asked = true;
            // Without a callback the answer is empty and is handled like a closed question.
            const QString answer = ask ? ask(f) : QString();
            if (answer != QStringLiteral("1") && answer != QStringLiteral("2"))
                return d;  // closed unanswered
            const PrinterModelRow& row = answer == QStringLiteral("1") ? f.first : f.second;
            d.hints = base_value_hints(row);
            d.values = row;
            return d;
        }
    }
    // A name without a marker shows no hint: the hints beside the boxes would
    // describe a model the name no longer names.
    d.hints = unknown_family ? family_range_hints(*unknown_family) : ModelHints{};
    return d;
}

}  // namespace frame
