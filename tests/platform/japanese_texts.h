#pragma once

#include <QRegularExpression>
#include <QString>

// A text that Qt draws reads Japanese when, its mnemonic ("(&O)") and its
// shortcut ("\tCtrl+Z") aside, it holds kana or kanji and no Latin letter.
inline bool reads_japanese(QString text) {
    text = text.section(u'\t', 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    bool japanese = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 && c.isLetter()) return false;
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF)) japanese = true;
    }
    return japanese;
}
