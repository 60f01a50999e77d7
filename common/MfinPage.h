#pragma once
// The Ministry of Finance's public fiscal-code page, read without a browser: the page is fetched
// over HTTP, its form filled and submitted as a browser would, and the result table read.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <optional>

namespace fl {

class MfinPage {
public:
    struct Settings {
        QString baseUrl;            // scheme and host; the page's path is added
        int timeoutMs = 30000;      // each request
        int retryDelayMs = 2500;    // before fetching the form a second time
    };
    // The form holding the code field, as a browser would submit it.
    struct Form {
        bool hasCode = false;
        bool hasSubmit = false;
        QByteArray method = "GET";
        QUrl action;
        QList<QPair<QString, QString>> fields;   // in document order, the submit's own pair included
    };
    // The fifth table: its row count and, per row, cell 1's text trimmed (empty when missing).
    struct Table {
        bool exists = false;
        QStringList values;
        int rows() const { return int(values.size()); }
    };
    struct Outcome {
        bool esteOk = false;
        QString errMsg;
        QStringList texts;                           // the ten texts, partener .. observatii...
        QVector<std::optional<QDate>> dates;         // eighteen dates; nullopt: "NU", keep the caller's
    };

    static constexpr int kTexts = 10;
    static constexpr int kDates = 18;
    static constexpr int kRows = kTexts + kDates;

    static QString path() { return QStringLiteral("/infocodfiscal.html"); }
    static QString failedText() { return QStringLiteral("Conectarea la site-ul Ministerului de Finante a esuat!"); }
    static QString shapeText() { return QStringLiteral("Pagina Ministerului de Finante nu are forma asteptata."); }

    // Drives the page's form with the code and reads the answer.
    static Outcome cuiMfin(const Settings& s, const QString& code);
    // Asks for the answer page directly ("?captcha=null&cod=<code>"). Success is an empty errMsg;
    // esteOk stays false.
    static Outcome cuiMfinNew(const Settings& s, const QString& code);

    // The parsing steps, apart from the exchange. `charset` is the answer's (empty: the page's own).
    static Form readForm(const QByteArray& html, const QByteArray& charset, const QUrl& pageUrl, const QString& code);
    static Table readTable(const QByteArray& html, const QByteArray& charset);
    // dd.mm.yyyy or yyyy-mm-dd; nullopt for other text.
    static std::optional<QDate> readDate(const QString& text);
    // The outcome of an answer page for `code`.
    static Outcome readAnswer(const Table& t, const QString& code);
};

} // namespace fl
