#pragma once
// Typing as the operator does, one key at a time, Romanian letters included: QTest::keyClicks
// carries Latin-1 letters only.
#include <QLineEdit>
#include <QTest>

namespace fltest {

inline void typeText(QLineEdit* box, const QString& text) {
    box->clear();
    box->setFocus();
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace fltest
