#pragma once
// The one error of the workbook readers, worded once for both kinds of file.
#include "platform/data/OperatorError.h"

#include <QString>

namespace fl {

// A file that cannot be read as a workbook (not one, damaged, or locked with a password).
class WorkbookError : public OperatorError {
public:
    using OperatorError::OperatorError;

    // The operator's message for a file that cannot be read, and for one saved with a password.
    static QString unreadableMessage(const QString& path);
    static QString encryptedMessage(const QString& path);
    // A formula saved without its result, at `column` (from 0) and `row` (from 1) of the sheet.
    static QString formulaWithoutResultMessage(const QString& path, const QString& sheet, int column, int row);
};

} // namespace fl
