#pragma once

#include <QString>

// The recycle mark values a product stores (compared exactly) and the mark
// pictures of the working folder, the same on every format.
namespace compose {

inline const QString kNoMark = QStringLiteral("なし");
inline const QString kPlasticMark = QStringLiteral("プラ");
inline const QString kPaperMark = QStringLiteral("紙");
inline const QString kPaperThenPlastic = QStringLiteral("紙＆プラ");
inline const QString kPlasticThenPaper = QStringLiteral("プラ＆紙");
inline const QString kPlasticPicture = QStringLiteral("pura.bmp");
inline const QString kPaperPicture = QStringLiteral("kami.bmp");

}  // namespace compose
