#pragma once
#include <QString>

namespace fl {

// The user's temporary folder ($TMPDIR, else /tmp), ending with the folder separator.
QString tempDirectory();

} // namespace fl
