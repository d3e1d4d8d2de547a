/*
 * Reads the recording log back as text runs, ruled lines, messages and pictures, each formatted as
 * a short string that tests compare.
 */
#include "support/labels/label_log.h"

std::vector<PrintedText> printed_texts(const RecordingTargets& targets, const QString& target) {
    std::vector<PrintedText> out;
    QString face_target;
    int size = 0;
    bool bold = false;
    bool open = false;
    // A Font op closes the current run. Consecutive Text ops on the same target join into one run,
    // and each adds its x to xs. Text ops at size 1 are skipped.
    for (const RecordedOp& op : targets.ops) {
        // Here the target must match exactly, unlike of_kind, so "Pr_view" picks up no page ops.
        if (!target.isEmpty() && op.target != target) continue;
        if (op.kind == RecordedOp::Font) {
            size = op.size;
            bold = op.bold;
            open = false;
        } else if (op.kind == RecordedOp::Text && size != 1) {
            if (!open || out.back().target != op.target) {
                out.push_back({op.target, int(op.x1), int(op.y1), QString(), size, bold, {}});
                open = true;
            }
            out.back().text += op.text;
            out.back().xs.push_back(int(op.x1));
        }
    }
    return out;
}

QStringList text_lines(const RecordingTargets& targets, const QString& target) {
    QStringList out;
    for (const PrintedText& t : printed_texts(targets, target)) {
        int first = 0;
        while (first < t.text.size() && t.text[first] == u' ') ++first;
        if (first == t.text.size()) continue;
        out << QStringLiteral("%1,%2,%3%4:%5")
                   .arg(t.xs[first])
                   .arg(t.y)
                   .arg(t.size)
                   .arg(t.bold ? QStringLiteral("b") : QString())
                   .arg(t.text.mid(first).trimmed());
    }
    return out;
}

QStringList ruled_lines(const RecordingTargets& targets, const QString& target) {
    QStringList out;
    for (const RecordedOp& op : targets.of_kind(RecordedOp::Line, target)) {
        out << QStringLiteral("%1,%2-%3,%4").arg(op.x1).arg(op.y1).arg(op.x2).arg(op.y2);
    }
    return out;
}

QStringList messages(const RecordingTargets& targets) {
    QStringList out;
    for (const RecordedOp& op : targets.of_kind(RecordedOp::Message)) out << op.text;
    return out;
}

QStringList pictures(const RecordingTargets& targets, const QString& target) {
    QStringList out;
    for (const RecordedOp& op : targets.of_kind(RecordedOp::Picture, target)) {
        out << QStringLiteral("%1@%2,%3,%4x%5").arg(op.text).arg(op.x1).arg(op.y1).arg(op.x2).arg(op.y2);
    }
    return out;
}
