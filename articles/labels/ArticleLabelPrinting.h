#pragma once
#include "LabelRows.h"

#include "platform/data/files/DesktopShell.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace fl {
class Dataset;
class ReportPrinter;
}

namespace fl::articles {

// What the article label prints ask of the screen: a text prompt and the template chooser.
class LabelPrintPrompts {
public:
    virtual ~LabelPrintPrompts() = default;
    // The operator's text, or nullopt when the dialog was cancelled.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& defaultText) = 0;
    // Shows the template chooser modally on the templates just read; true when closed with Ok,
    // the chosen template then being the current row.
    virtual bool chooseTemplate() = 0;
};

// A local print that ran: the report, its rows and the PDF handed to the desktop.
struct LocalLabelPrint {
    QString report;
    QVector<LabelRow> rows;
    QString pdfFile;      // empty when there was nothing to draw
    QString shellMessage; // the desktop's failure, empty on success
};

// Draws the rows with the named label layout into a PDF in `pdfFolder` and opens it with the
// desktop's shell (fl::shellExecute unless given). No rows: nothing is drawn or opened. Throws
// LabelError (an unknown layout, a code that does not fit) before anything is written.
using LabelShell = std::function<int(const QString& verb, const QString& file, const fl::ShellOptions& options)>;
LocalLabelPrint printLabelRows(const QString& report, const QVector<LabelRow>& rows, const QString& pdfFolder,
                               const LabelShell& shell = {});

// The article's bar-code and label prints. The local ones draw the label rows with the label
// layouts into a PDF in the user's private folder and open it; the web ones ask the report
// service. Templates come from the template chooser's query (rows of raport_tipizate).
//
// Failures throw: LabelError (bad copy count, a code that does not fit, the template rule),
// fl::DbError, fl::FileError, fl::NetError. A cancelled prompt or chooser prints nothing.
class ArticleLabelPrinting {
public:
    using Shell = LabelShell;

    ArticleLabelPrinting(fl::Dataset& templates, LabelPrintPrompts& prompts, ReportPrinter& printer);
    // The PDFs go to the print family's folder.
    void setShell(Shell shell) { m_shell = std::move(shell); }

    // "Print Cod_bare": the report of the COD_B templates (none: "Cod_Bare"; several: the
    // operator's choice), n copies asked. nullopt when the operator cancelled.
    std::optional<LocalLabelPrint> printCodBare(const LabelArticle& article);
    // "Print Eticheta": n pairs of shelf labels with the report "Eticheta"; no template.
    std::optional<LocalLabelPrint> printEticheta(const LabelArticle& article);
    // "PrintCodB" / "PrintEticheta" (template "EtichetaArt") and the browser's "PrintCodBare"
    // (template "CodBareArt"): exactly one active template, printed by the report service for
    // the article named in the editor. Returns the print family's message.
    QString printWeb(const QString& articleName, const QString& tipizat = QStringLiteral("EtichetaArt"));

    // The copy count typed in the prompt; throws LabelError when it is not a whole number.
    static int parseCopies(const QString& text);

private:
    void selectTemplates(const QString& tipizat);
    std::optional<LocalLabelPrint> printLocal(const QString& report, LabelKind kind, const QString& prompt, const LabelArticle& article);

    fl::Dataset& m_templates;
    LabelPrintPrompts& m_prompts;
    ReportPrinter& m_printer;
    Shell m_shell;
};

} // namespace fl::articles
