#pragma once
#include <QStringList>

class QApplication;

// Start-up in its fixed order, the message loop, and the exit code.
int runFundarelista(QApplication& app, const QStringList& arguments);
