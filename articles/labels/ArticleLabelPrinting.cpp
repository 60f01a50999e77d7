/*
 * Runs the article's label prints. Local prints select templates, ask the copy count, expand the
 * article with fillLabelRows, render a PDF with renderLabels and open it through the shell
 * function. Web prints need exactly one active template and pass its service report to
 * ReportPrinter. The template dataset is shared with the chooser, so selectTemplates must run
 * before its rows are read.
 */
#include "ArticleLabelPrinting.h"

#include "Barcode.h"
#include "LabelLayouts.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/files/PrivateFiles.h"
#include "services/ReportPrinter.h"

namespace fl::articles {

namespace {

const QString kCaption = QStringLiteral("Listare Cod Bare");
const QString kCodBareReport = QStringLiteral("Cod_Bare");

// Closes the template query however the local bar-code print ends.
struct CloseOnExit {
    fl::Dataset& ds;
    // Closing on destruction covers the return on a cancelled chooser and any exception from the
    // prompt, the copy parse or the drawing.
    ~CloseOnExit() { ds.close(); }
};

} // namespace

LocalLabelPrint printLabelRows(const QString& report, const QVector<LabelRow>& rows, const QString& pdfFolder,
                               const LabelShell& shell) {
    LocalLabelPrint print;
    print.report = report;
    print.rows = rows;
    const QByteArray pdf = renderLabels(report, print.rows);
    // A copy count of 0 or -3 gives no rows from fillLabelRows, hence the empty PDF and an empty
    // pdfFile.
    if (pdf.isEmpty()) return print;  // no copies: nothing to print
    // The path depends only on the report, so repeated prints of one report reuse the same file.
    print.pdfFile = pdfFolder + QLatin1Char('/') + fl::cleanFileName(report) + QStringLiteral(".pdf");
    fl::writeWholeFile(print.pdfFile, pdf);
    // A shell given through setShell replaces fl::shellExecute; results of 32 or less are failures
    // in the shell-execute convention.
    const int code = shell ? shell(QStringLiteral("open"), print.pdfFile, {}) : fl::shellExecute(QStringLiteral("open"), print.pdfFile, {});
    if (code <= 32) print.shellMessage = ReportPrinter::shellMessage(code);
    return print;
}

ArticleLabelPrinting::ArticleLabelPrinting(fl::Dataset& templates, LabelPrintPrompts& prompts, ReportPrinter& printer)
    : m_templates(templates), m_prompts(prompts), m_printer(printer),
      m_shell([](const QString& verb, const QString& file, const fl::ShellOptions& o) { return fl::shellExecute(verb, file, o); }) {}

int ArticleLabelPrinting::parseCopies(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Surrounding spaces are dropped first, so " 3 " gives 3, while "3a" or an empty answer
    // throws; negative numbers pass.
    if (!ok) throw LabelError(QStringLiteral("'%1' nu este un numar intreg valid").arg(text));
    return n;
}

void ArticleLabelPrinting::selectTemplates(const QString& tipizat) {
    m_templates.setParam(QStringLiteral("pTipizat"), tipizat);
    m_templates.setParam(QStringLiteral("pMoneda"), false);
    m_templates.requery();  // opens it when closed
}

std::optional<LocalLabelPrint> ArticleLabelPrinting::printLocal(const QString& report, LabelKind kind, const QString& prompt,
                                                                const LabelArticle& article) {
    const std::optional<QString> answer = m_prompts.askText(kCaption, prompt, QStringLiteral("1"));
    // A cancelled copy prompt ends the print before anything is drawn.
    if (!answer) return std::nullopt;
    return printLabelRows(report, fillLabelRows(kind, article, parseCopies(*answer)), m_printer.pdfFolder(), m_shell);
}

std::optional<LocalLabelPrint> ArticleLabelPrinting::printCodBare(const LabelArticle& article) {
    selectTemplates(QStringLiteral("COD_B"));
    CloseOnExit closer{m_templates};
    QString report = kCodBareReport;
    // One template is used without asking; several open the chooser and take the row it leaves
    // current; none keeps the built-in Cod_Bare layout.
    if (m_templates.rowCount() == 1) {
        report = m_templates.text(QStringLiteral("raport"));
    } else if (m_templates.rowCount() > 1) {
        if (!m_prompts.chooseTemplate()) return std::nullopt;
        report = m_templates.text(QStringLiteral("raport"));
    }
    return printLocal(report, LabelKind::CodBare, QStringLiteral("Numar Exemplare ?"), article);
}

std::optional<LocalLabelPrint> ArticleLabelPrinting::printEticheta(const LabelArticle& article) {
    return printLocal(QStringLiteral("Eticheta"), LabelKind::Eticheta, QStringLiteral("Numar Perechi ?"), article);
}

QString ArticleLabelPrinting::printWeb(const QString& articleName, const QString& tipizat) {
    selectTemplates(tipizat);
    // Zero and several matching templates both refuse, naming the form type.
    if (m_templates.rowCount() != 1)
        throw LabelError(QStringLiteral("In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele ") + tipizat);
    const QString report = m_templates.text(QStringLiteral("r_java_service"));
    return m_printer.printRaportDoiParam(report, ReportPrinter::whereArticol(articleName), report, report, QStringLiteral("Open"), 1);
}

} // namespace fl::articles
