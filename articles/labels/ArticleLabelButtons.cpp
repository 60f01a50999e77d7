/*
 * Connects the article forms' label buttons to ArticleLabelPrinting. Each entry point runs a
 * callback inside fl::runAction with dialog-backed prompts, the template chooser's query and the
 * shared report printer, and shows any non-empty message the callback returns as a warning. Local
 * prints return the desktop's failure message; web prints return the report service's message.
 */
#include "ArticleLabelButtons.h"

#include "ArticleLabelPrinting.h"

#include "common/TfrmAlegeTipizat.h"
#include "platform/ui/forms/MessageBox.h"
#include "services/ReportPrinter.h"

#include <QApplication>
#include <QInputDialog>

namespace fl::articles {

namespace {

// Answers the printing's prompts with a Qt input dialog and the modal template chooser.
class DialogPrompts : public LabelPrintPrompts {
public:
    explicit DialogPrompts(QWidget* parent) : m_parent(parent) {}
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& defaultText) override {
        bool ok = false;
        const QString text = QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
        // A cancelled dialog becomes nullopt, which the printing takes as printing nothing.
        return ok ? std::optional<QString>(text) : std::nullopt;
    }
    bool chooseTemplate() override { return TfrmAlegeTipizat::frmAlegeTipizat()->showModal() == fl::ModalResult::Ok; }

private:
    QWidget* m_parent;
};

// The hourglass while the report service works.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

void run(QWidget* parent, const std::function<QString(ArticleLabelPrinting&)>& print) {
    fl::runAction(parent, [&] {
        DialogPrompts prompts(parent);
        ArticleLabelPrinting printing(TfrmAlegeTipizat::frmAlegeTipizat()->dsTipizat, prompts, ReportPrinter::shared());
        const QString message = print(printing);
        if (!message.isEmpty()) fl::showWarning(parent, message);
    });
}

// A field the dataset lacks reads as no value, so ds.decimal is only asked for fields that exist.
std::optional<fl::Decimal> decimalOf(const fl::Dataset& ds, const char* field) {
    return ds.hasField(QString::fromLatin1(field)) ? ds.decimal(QString::fromLatin1(field)) : std::nullopt;
}

} // namespace

LabelArticle labelArticleFrom(const fl::Dataset& ds) {
    LabelArticle a;
    a.articol = ds.text(QStringLiteral("articol"));
    a.cod_bare = ds.text(QStringLiteral("cod_bare"));
    a.pret_vanz_lei = decimalOf(ds, "pret_vanz_lei");
    a.proc_tva = decimalOf(ds, "proc_tva");
    a.um = ds.hasField(QStringLiteral("um")) ? ds.text(QStringLiteral("um")) : QString();
    return a;
}

void printCodBareLocal(QWidget* parent, const LabelArticle& article) {
    run(parent, [&](ArticleLabelPrinting& p) {
        const auto done = p.printCodBare(article);
        // A cancelled print (nullopt) and a successful open both give an empty message, so no
        // warning appears.
        return done ? done->shellMessage : QString();
    });
}

void printEtichetaLocal(QWidget* parent, const LabelArticle& article) {
    run(parent, [&](ArticleLabelPrinting& p) {
        const auto done = p.printEticheta(article);
        return done ? done->shellMessage : QString();
    });
}

void printEtichetaWeb(QWidget* parent, const QString& articleName) {
    run(parent, [&](ArticleLabelPrinting& p) {
        // The cursor is restored when the lambda returns or throws, since the destructor runs in
        // both cases.
        WaitCursor wait;
        return p.printWeb(articleName, QStringLiteral("EtichetaArt"));
    });
}

void printCodBareWeb(QWidget* parent, const QString& articleName) {
    run(parent, [&](ArticleLabelPrinting& p) {
        WaitCursor wait;
        return p.printWeb(articleName, QStringLiteral("CodBareArt"));
    });
}

} // namespace fl::articles
