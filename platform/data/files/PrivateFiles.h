#pragma once
#include "platform/data/OperatorError.h"

#include <QByteArray>
#include <QString>

namespace fl {

// A file or folder that could not be made, written or checked; the message is for the operator.
class FileError : public OperatorError {
public:
    using OperatorError::OperatorError;
};

// The user's own folder for the PDFs the program receives and the labels it draws:
// $XDG_CACHE_HOME (or ~/.cache) + "/Fundarelista/pdf", unless a path is given.
// Created with mode 0700 when missing; an existing one must be a real folder (not a link)
// owned by this user, and is closed to others if it was open. Returns the absolute path.
QString privateFolder(const QString& path = {});

// A caller's file name with the characters < > : " / \ | ? * and every ".." taken out, so
// that it names a file inside the folder it is joined to and nowhere else.
QString cleanFileName(const QString& name);

// Writes the bytes as the whole file (created or replaced), through a temporary file in the
// same folder so that a reader never sees half a file. The folder must exist.
void writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace fl
