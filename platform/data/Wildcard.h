#pragma once
#include <QStringView>

namespace fl {

// Matches the whole text against a pattern in which `anyRun` stands for any run of characters
// and `anyOne` for any one, with no escape character: SQL LIKE ('%', '_') and OpenSSH host
// patterns ('*', '?'). Iterative, with one backtrack point for the last run: linear in practice.
inline bool wildcardMatch(QStringView text, QStringView pattern, QChar anyRun, QChar anyOne) {
    qsizetype t = 0, p = 0, runP = -1, runT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == anyOne || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == anyRun) {
            runP = p++;
            runT = t;
        } else if (runP >= 0) {
            p = runP + 1;
            t = ++runT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == anyRun) ++p;
    return p == pattern.size();
}

} // namespace fl
